/*
 * Copies the current control mode's name in capitals to the label on each update, doing nothing
 * while no label is set.
 */
#include "scenes/ControlModeSwitch.h"

#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleSettings.h"

#include <cctype>
#include <string>

void ControlModeSwitch::onUpdate() {
    ui::Text* text = label.get();
    if (!text) return;
    std::string name(vehicle::VehicleSettings::modeName(vehicle::VehicleSettings::of(engine()).mode()));
    // toupper needs a value in unsigned char range, and a plain char may be negative.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    text->text = name;
}
