#pragma once

#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "scenes/ShownComponent.h"

#include <string>
#include <string_view>

// Writes the shown car's speed, in whole km/h, into `value` every frame.
class SpeedReadout : public core::ScriptOf<SpeedReadout> {
public:
    static constexpr std::string_view kClassName = "SpeedReadout";

    core::Ref<ui::Text> value;

    // Rounded to the nearest whole number; 0 for anything that is not a forward number.
    static std::string format(float kmh);

protected:
    void onUpdate() override;

private:
    ShownComponent<vehicle::VehicleController> car_;
};
