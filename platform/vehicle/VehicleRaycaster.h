#pragma once

#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>

class btCollisionWorld;

namespace core {
class GameObject;
}  // namespace core

namespace vehicle {

// The wheels' rays: they stand on solid bodies only, never on the car itself or on trigger
// volumes (Bullet's default raycaster reports no ground when a trigger is the first thing a
// ray meets, which would drop a wheel in every checkpoint).
class VehicleRaycaster : public btVehicleRaycaster {
public:
    VehicleRaycaster(btCollisionWorld& world, const core::GameObject& chassis);

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

private:
    btCollisionWorld& world_;
    const core::GameObject& chassis_;
};

}  // namespace vehicle
