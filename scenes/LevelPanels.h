#pragma once

struct MenuPanels;
class GUIManager;

namespace core {
class Engine;
}

// The world choice: three cards (snow, jungle, desert) with their look and progress, each
// opening its level list.
void buildWorldChoice(core::Engine& engine, const MenuPanels& panels);

// One level list per world, and the menu script's level containers (level_snowbtn, ...): a
// "Levels" grid whose child i is the entry of level i + 1. The entry's first child "Button"
// carries the ui::Button bound to GUIManager.levelSelection_Snow|Jungle|desert with the level
// number; it starts locked (not interactable) and shows a lock until the script opens it.
void buildLevelLists(core::Engine& engine, const MenuPanels& panels, GUIManager& gui);
