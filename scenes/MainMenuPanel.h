#pragma once

struct MenuPanels;
class GUIManager;

namespace core {
class Engine;
}

// Fills the main panel (guiPanels[0]) and sets scoreText. Its children, in the order the menu
// script counts them:
//   0 Title            the backdrop and the game's name
//   1 TutorialButton   GUIManager.Tutorial
//   2 PlayButton       to the world choice
//   3 RateButton, 4 ShareButton, 5 MoreGamesButton (the more-games card), 6 BlogButton,
//   7 PrivacyButton (the privacy notice again), 8 QuitButton
//   9 TutorialHint     "watch the tutorial", pointing at the tutorial button
//   10 CoinBadge       the balance (scoreText)
//   11 SettingsButton  the gear; the menu scene points it at the settings card
void buildMainMenuPanel(core::Engine& engine, const MenuPanels& panels, GUIManager& gui);
