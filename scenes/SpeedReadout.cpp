/*
 * Looks up the shown car each frame and writes its formatted speed, or 0 without a car.
 */
#include "scenes/SpeedReadout.h"

#include "platform/core/Engine.h"
#include "platform/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>

std::string SpeedReadout::format(float kmh) {
    // Rejects NaN and infinity before lround, which cannot represent them.
    if (!std::isfinite(kmh) || kmh < 0.5f) return "0";
    return std::to_string(std::lround(std::min(kmh, 9999.0f)));
}

void SpeedReadout::onUpdate() {
    ui::Text* text = value.get();
    if (!text) return;
    const vehicle::VehicleController* car = car_.get(engine());
    text->text = format(car ? car->speedKmh() : 0.0f);
}
