/*
 * Works out each frame which of three control groups is active, from the last input source, the
 * control mode and the tilt sensor. A group whose reference is empty is skipped.
 */
#include "scenes/OnScreenControls.h"

#include "platform/core/Engine.h"
#include "platform/vehicle/VehicleSettings.h"

void OnScreenControls::onUpdate() {
    const core::Input& in = engine().input();
    const bool touch = in.lastSource() == core::InputSource::Touch;
    const vehicle::ControlMode mode = vehicle::VehicleSettings::of(engine()).mode();
    // In tilt mode with a sensor this is false and the wheel's test fails too, which leaves the
    // pedals alone.
    const bool arrowsSteer =
        mode == vehicle::ControlMode::Buttons || (mode == vehicle::ControlMode::Tilt && !in.hasTiltSensor());
    if (core::GameObject* wheel = steeringWheel.get())
        wheel->setActive(touch && mode == vehicle::ControlMode::SteeringWheel);
    if (core::GameObject* buttons = arrows.get()) buttons->setActive(touch && arrowsSteer);
    if (core::GameObject* feet = pedals.get()) feet->setActive(touch);
}
