#include "scenes/ChaseFraming.h"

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
    chase->distance = std::clamp(base + perMetre * length, 4.0f, 8.0f);
    chase->height = std::clamp(rise * chase->distance, 1.8f, 3.2f);
    // A new car is framed at once rather than zoomed to.
    if (framed_.get() != chase->target.get()) {
        framed_ = chase->target;
        chase->snap();
    }
}
