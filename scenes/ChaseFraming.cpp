/*
 * Each late update sizes the camera's distance and height from the target's scaled collider
 * length, then either snaps to a new target or shakes when health has fallen since the last frame.
 */
#include "scenes/ChaseFraming.h"

#include "game/CarBehavior.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/vehicle/ChaseCamera.h"

#include <algorithm>
#include <cmath>

void ChaseFraming::onLateUpdate() {
    auto* chase = gameObject().getComponent<vehicle::ChaseCamera>();
    if (!chase || !chase->target) return;
    const auto* box = chase->target->getComponent<physics::BoxCollider>();
    const float length = box ? std::abs(box->size.z * chase->target->transform().lossyScale().z) : 4.0f;
    // A 4 m car gives 1.9 + 1.05 * 4 = 6.1 for distance and 0.42 * 6.1 = 2.56 for height.
    chase->distance = std::clamp(base + perMetre * length, 4.0f, 8.0f);
    chase->height = std::clamp(rise * chase->distance, 1.8f, 3.2f);
    // A new car is framed at once rather than zoomed to.
    const auto* car = chase->target->getComponent<CarBehavior>();
    const ui::Slider* bar = car ? car->health.get() : nullptr;
    const float health = bar ? bar->value() : -1.0f;
    // Tested before the health drop, so switching to a more damaged car snaps without a shake.
    if (framed_.get() != chase->target.get()) {
        framed_ = chase->target;
        chase->snap();
    } else if (health >= 0.0f && lastHealth_ >= 0.0f && health < lastHealth_) {
        chase->shake(shakeDegrees, shakeSeconds);
    }
    lastHealth_ = health;
}
