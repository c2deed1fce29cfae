#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"

#include <string_view>

namespace ui {
class Text;
}

// Shows the on-screen steering that the player's control mode uses, every frame, so a mode
// change (the control button, or the settings) shows at once: the steering wheel, the arrow
// buttons, or neither when the device's tilt steers. The pedals stay.
class ControlModeSwitch : public core::ScriptOf<ControlModeSwitch> {
public:
    static constexpr std::string_view kClassName = "ControlModeSwitch";

    core::Ref<core::GameObject> steeringWheel;
    core::Ref<core::GameObject> arrows;
    // Optional: names the mode.
    core::Ref<ui::Text> label;

protected:
    void onUpdate() override;
};
