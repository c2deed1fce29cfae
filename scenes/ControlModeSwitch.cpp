#include "scenes/ControlModeSwitch.h"

#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleSettings.h"

#include <cctype>
#include <string>

void ControlModeSwitch::onUpdate() {
    const vehicle::ControlMode mode = vehicle::VehicleSettings::current().mode();
    if (core::GameObject* wheel = steeringWheel.get()) wheel->setActive(mode == vehicle::ControlMode::SteeringWheel);
    if (core::GameObject* buttons = arrows.get()) buttons->setActive(mode == vehicle::ControlMode::Buttons);
    if (ui::Text* text = label.get()) {
        std::string name(vehicle::VehicleSettings::modeName(mode));
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        text->text = name;
    }
}
