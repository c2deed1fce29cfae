#pragma once

struct MenuPanels;
class GUIManager;

namespace core {
class Engine;
}

// The online services' part of the menu, added after the panels are filled:
//   PlayServices        playServicesScript: signs the player in as the menu starts
//   MainPanel/ServicesBar  AchievementsButton and LeaderboardButton above privacy and quit
//   MainPanel/NativeAd  the native ad card (hidden until an ad has been placed in it)
//   vehicle/.../RewardButtonSpot/RewardButton  GUIManager.RewardedVideo: 300 coins a video
// The main panel's numbered children stay as they are: these come after them.
void buildMenuServices(core::Engine& engine, const MenuPanels& panels, GUIManager& gui);
