#pragma once

namespace core {
class Engine;
class Scene;
}  // namespace core

// The menu (build index 1), run by GUIManager on the object of that name:
//
//   Environment, Sun, maincam   the garage's light and its camera (GUIManager.maincam)
//   GUIManager                  the menu script, with every reference set
//   MainCanvas                  MainPanel (guiPanels[0]), EnvironmentPanel, LevelsSnow,
//                               LevelsJungle, LevelsDesert (each with its Levels container),
//                               ReturnToLevels (guiPanels[1]: opens the list of the world just
//                               played), MusicButtonSpot, MoreGamesPanel, TutorialPanel and
//                               PrivacyPanel (privacypolicy)
//   vehicle                     the garage view, hidden until a level is chosen
//
// Panels lead to one another through PanelSwitch bindings on their buttons.
void buildMenuScene(core::Engine& engine, core::Scene& scene);
