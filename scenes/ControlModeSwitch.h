#pragma once

#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"

#include <string_view>

namespace ui {
class Text;
}

// Names the player's control mode on the control button, every frame, so a mode change (the
// control button, or the settings) shows at once. Which on-screen controls show is
// OnScreenControls' part.
class ControlModeSwitch : public core::ScriptOf<ControlModeSwitch> {
public:
    static constexpr std::string_view kClassName = "ControlModeSwitch";

    core::Ref<ui::Text> label;

protected:
    void onUpdate() override;
};
