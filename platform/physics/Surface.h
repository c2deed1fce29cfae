#pragma once

#include "platform/core/ComponentOf.h"

#include <string_view>

namespace physics {

// How the ground of an object's colliders plays under a wheel. An object without one plays
// as a road: full grip and no drag. Vehicles read it through their wheel rays.
class Surface : public core::ComponentOf<Surface> {
public:
    static constexpr std::string_view kTypeName = "Surface";

    // Times the tyre's grip.
    float grip = 1.0f;
    // Deceleration it adds while a wheel rolls on it: a fixed part in m/s^2 and a part per
    // m/s of speed (1/s), each for the whole car and shared among the wheels on it.
    float rollingDrag = 0.0f;
    float speedDrag = 0.0f;
    // Ground that is not the way to go (grass, sand, snow banks beside a road).
    bool offRoad = false;
};

}  // namespace physics
