#pragma once

#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>

#include <array>

class btCollisionWorld;

namespace core {
class GameObject;
}  // namespace core

namespace vehicle {

// The wheels' rays: they stand on solid bodies only, never on the car itself or on trigger
// volumes (Bullet's default raycaster reports no ground when a trigger is the first thing a
// ray meets, which would drop a wheel in every checkpoint). Each ray also notes the surface
// of what it hit (physics::Surface; none plays as a road).
class VehicleRaycaster : public btVehicleRaycaster {
public:
    static constexpr int kMaxWheels = 4;

    // What a wheel stands on.
    struct Ground {
        bool touching = false;
        float grip = 1.0f;
        float rollingDrag = 0.0f;
        float speedDrag = 0.0f;
        bool offRoad = false;
    };

    VehicleRaycaster(btCollisionWorld& world, const core::GameObject& chassis);

    // Bullet's vehicle casts one ray per wheel, in wheel order, on each update; call this
    // before the update so the rays that follow are filed under wheels 0, 1, 2, 3.
    void beginWheels() { next_ = 0; }
    const Ground& ground(int wheel) const;

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

private:
    btCollisionWorld& world_;
    const core::GameObject& chassis_;
    std::array<Ground, kMaxWheels> grounds_{};
    int next_ = 0;
};

}  // namespace vehicle
