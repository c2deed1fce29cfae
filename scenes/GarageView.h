#pragma once

struct MenuPanels;
class GUIManager;

namespace core {
class Engine;
}

// Fills the garage view `vehicle` (panels.garage, a hidden root):
//   Stage          the floor and the stand; its Spinner turns slowly and holds the six cars
//                  (GUIManager.Cars, the level's cars in the level's order, car 0 shown), each
//                  the car's body, lights, shadow and wheels with a Card canvas of its own: its
//                  name, a line, its stats and, for cars 1 to 5, its buy/owned pair
//                  (unlockbtn[k - 1]: child 0 Buy, bound to GUIManager.unlockcar k; child 1
//                  Owned), so the pair on screen is the car's on show
//   GarageCanvas   back (to the level list), the chosen level, the coins (scoreText1), the
//                  reward button's spot, previous/next, START and its loading cover
void buildGarageView(core::Engine& engine, const MenuPanels& panels, GUIManager& gui);
