/*
 * Answers each wheel's ray with what it meets and keeps a record of the surface there.
 * beginWheels() puts the count back to zero, each castRay() files its result under the next wheel,
 * and ground() reads it back until a later update writes over it. The records fit the wheels only
 * while rays arrive in wheel order.
 */
#include "platform/vehicle/VehicleRaycaster.h"

#include "platform/core/GameObject.h"
#include "platform/physics/LayerRayCallback.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Surface.h"

#include <algorithm>
#include <cmath>

namespace vehicle {

namespace {

// NaN and infinity take the fallback; clamp alone would hand a NaN straight through.
float finiteOr(float v, float fallback, float lo, float hi) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

}  // namespace

VehicleRaycaster::VehicleRaycaster(btCollisionWorld& world, const core::GameObject& chassis)
    : world_(world), chassis_(chassis) {}

const VehicleRaycaster::Ground& VehicleRaycaster::ground(int wheel) const {
    static const Ground none;
    return wheel >= 0 && wheel < kMaxWheels ? grounds_[static_cast<std::size_t>(wheel)] : none;
}

void* VehicleRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    physics::LayerRayCallback callback(from, to, physics::PhysicsWorld::kAllLayers, &chassis_);
    world_.rayTest(from, to, callback);
    Ground ground;
    if (callback.hasHit()) {
        ground.touching = true;
        if (const core::GameObject* object = callback.hitObject()) {
            if (const auto* s = object->getComponent<physics::Surface>()) {
                ground.grip = finiteOr(s->grip, 1.0f, 0.0f, 4.0f);
                ground.rollingDrag = finiteOr(s->rollingDrag, 0.0f, 0.0f, 100.0f);
                ground.speedDrag = finiteOr(s->speedDrag, 0.0f, 0.0f, 100.0f);
                ground.offRoad = s->offRoad;
            }
        }
    }
    // A miss is filed and counted too: with wheel 1 in the air, wheel 2's result still lands in
    // slot 2. Rays past the fourth are answered but not recorded.
    if (next_ < kMaxWheels) grounds_[static_cast<std::size_t>(next_)] = ground;
    ++next_;
    if (!callback.hasHit()) return nullptr;
    result.m_hitPointInWorld = callback.m_hitPointWorld;
    result.m_hitNormalInWorld = callback.m_hitNormalWorld.safeNormalize();
    result.m_distFraction = callback.m_closestHitFraction;
    return const_cast<btCollisionObject*>(callback.m_collisionObject);
}

}  // namespace vehicle
