/*
 * Advances an object's yaw by real elapsed time each update, wrapped with fmod so precision holds
 * over long stays.
 */
#include "scenes/Turntable.h"

#include "platform/core/GameObject.h"
#include "platform/core/GameTime.h"

#include <cmath>

void Turntable::onStart() { transform().setLocalEulerAngles({0.0f, angle, 0.0f}); }

void Turntable::onUpdate() {
    angle = std::fmod(angle + degreesPerSecond * static_cast<float>(time().realDelta()), 360.0f);
    transform().setLocalEulerAngles({0.0f, angle, 0.0f});
}
