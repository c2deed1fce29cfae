#include "platform/vehicle/VehicleRaycaster.h"

#include "platform/physics/LayerRayCallback.h"
#include "platform/physics/PhysicsWorld.h"

namespace vehicle {

VehicleRaycaster::VehicleRaycaster(btCollisionWorld& world, const core::GameObject& chassis)
    : world_(world), chassis_(chassis) {}

void* VehicleRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    physics::LayerRayCallback callback(from, to, physics::PhysicsWorld::kAllLayers, &chassis_);
    world_.rayTest(from, to, callback);
    if (!callback.hasHit()) return nullptr;
    result.m_hitPointInWorld = callback.m_hitPointWorld;
    result.m_hitNormalInWorld = callback.m_hitNormalWorld.safeNormalize();
    result.m_distFraction = callback.m_closestHitFraction;
    return const_cast<btCollisionObject*>(callback.m_collisionObject);
}

}  // namespace vehicle
