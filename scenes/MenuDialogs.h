#pragma once

struct MenuPanels;
class GUIManager;

namespace core {
class Engine;
}

// The privacy notice (privacypolicy): what the game does with data, a link to the policy
// (GUIManager.openads) and the accept button (GUIManager.privacy).
void buildPrivacyNotice(core::Engine& engine, const MenuPanels& panels, GUIManager& gui);

// The first-run tutorial (TutorialPanel): an Animator whose default clip plays once in
// kTutorialSeconds, a hand working the controls while a car drifts round a little track.
inline constexpr float kTutorialSeconds = 4.8f;
void buildTutorial(core::Engine& engine, const MenuPanels& panels, GUIManager& gui);

// The maker's other games (GUIManager.share_more 5 to 8) and its developer page (1).
void buildMoreGames(core::Engine& engine, const MenuPanels& panels);
