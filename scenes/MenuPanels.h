#pragma once

#include <array>

namespace core {
class GameObject;
}

// The menu's panels, made (empty, all but the main panel hidden) before anything is put in
// them, so that each builder can point its buttons at the others. Not owned.
struct MenuPanels {
    core::GameObject* canvas = nullptr;
    core::GameObject* main = nullptr;
    core::GameObject* worlds = nullptr;
    // Snow, jungle, desert (LookTable's order).
    std::array<core::GameObject*, 3> levels{};
    // Where the menu lands on the way back from a completed level.
    core::GameObject* landing = nullptr;
    core::GameObject* moreGames = nullptr;
    core::GameObject* tutorial = nullptr;
    core::GameObject* privacy = nullptr;
    // The garage view, a root of its own with the car stand and its canvas.
    core::GameObject* garage = nullptr;
    // The object that carries the menu script.
    core::GameObject* gui = nullptr;
};
