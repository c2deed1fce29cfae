#pragma once

namespace core {
class Engine;
class Scene;
}  // namespace core

// The level scene (build index 2), built for the choice the menu left in GUIManager:
//
//   Environment, Sun           the scene's atmosphere and light
//   Ground                     the static ground the cars drive on (top at y = 0)
//   GameManager                the level run, with every reference set
//   Levels_snow/_jungle/_desert           ten tracks each (child i is level i + 1), hidden
//   Levels_snow_enviro/_jungle_/_desert_  each environment's scenery, hidden
//   Cars                       the six cars, hidden
//   CarCamera1                 the chase camera and the main camera, with the weather on it
//   newcam                     the backdrop camera behind panels, hidden
//   Minimap                    the top-down camera that follows the car
//   MainCanvas                 game_play (the in-level interface), TextWatsed, and the
//                              Lvl_complete, lvl_fail and lvl_pause panels
//
// The app adds the physics world; without one the scene still builds and logs that the cars
// cannot drive.
void buildGameplayScene(core::Engine& engine, core::Scene& scene);
