#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"

#include <string>
#include <string_view>

namespace ui {
class Button;
}

// Dresses a level button for its state, every frame before layout: the lock while the button
// is not interactable, the level number once it is, and the completed mark once the stored
// progress of its environment has reached the level. The menu script only flips the button.
class LevelLook : public core::ScriptOf<LevelLook> {
public:
    static constexpr std::string_view kClassName = "LevelLook";

    core::Ref<ui::Button> button;
    core::Ref<core::GameObject> locked;
    core::Ref<core::GameObject> open;
    core::Ref<core::GameObject> completed;
    // The preferences key of the environment's highest completed level ("levels_snow").
    std::string progressKey;
    int level = 1;

protected:
    void onLateUpdate() override;
};
