/*
 * Finds the settings an engine uses and maps the two control flags to one mode and back. The mode
 * itself is not stored: mode() works it out from the flags on each call, and cycleMode() goes
 * through mode() and setMode().
 */
#include "platform/vehicle/VehicleSettings.h"

#include "platform/core/Engine.h"

namespace vehicle {

VehicleSettings& VehicleSettings::of(core::Engine& engine) {
    if (VehicleSettings* provided = engine.service<VehicleSettings>()) return *provided;
    return engine.fallback<VehicleSettings>();
}

ControlMode VehicleSettings::mode() const {
    if (steeringWheel) return ControlMode::SteeringWheel;
    if (tilt) return ControlMode::Tilt;
    return ControlMode::Buttons;
}

void VehicleSettings::setMode(ControlMode mode) {
    // Writes both flags, so at most one stays on. If both were on, cycleMode() starts from the
    // steering wheel and lands on tilt.
    steeringWheel = mode == ControlMode::SteeringWheel;
    tilt = mode == ControlMode::Tilt;
}

ControlMode VehicleSettings::cycleMode() {
    switch (mode()) {
    case ControlMode::SteeringWheel: setMode(ControlMode::Tilt); break;
    case ControlMode::Tilt: setMode(ControlMode::Buttons); break;
    case ControlMode::Buttons: setMode(ControlMode::SteeringWheel); break;
    }
    return mode();
}

std::string_view VehicleSettings::modeName(ControlMode mode) {
    switch (mode) {
    case ControlMode::SteeringWheel: return "steering wheel";
    case ControlMode::Tilt: return "tilt";
    case ControlMode::Buttons: return "buttons";
    }
    return "buttons";
}

}  // namespace vehicle
