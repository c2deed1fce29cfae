#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"

#include <string_view>

// On the container of the on-screen controls: every frame it shows them while the player
// drives by touch and hides them once keys or a pad are used, until the next touch (or mouse
// press). Shown, the pedals are always there and the steering follows the control mode: the
// wheel in its mode, the arrows in the buttons mode and in the tilt mode of a device without
// a tilt sensor (where nothing else on screen steers), neither when a real sensor tilts.
class OnScreenControls : public core::ScriptOf<OnScreenControls> {
public:
    static constexpr std::string_view kClassName = "OnScreenControls";

    core::Ref<core::GameObject> steeringWheel;
    core::Ref<core::GameObject> arrows;
    core::Ref<core::GameObject> pedals;

protected:
    void onUpdate() override;
};
