#pragma once

#include "tests/support/EngineFixture.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <functional>

namespace testing_support {

inline glm::vec3 velocityOf(const vehicle::VehicleController& car) {
    return car.gameObject().getComponent<physics::RigidBody>()->velocity();
}
// Degrees about up from +z, positive toward -x (the player's right).
inline float headingDegrees(const core::GameObject& o) {
    const glm::vec3 f = o.transform().forward();
    return glm::degrees(std::atan2(-f.x, f.z));
}
inline float uprightness(const core::GameObject& o) { return o.transform().up().y; }
// The angle between the chassis's heading and its velocity along the ground, measured here
// rather than through the controller.
inline float slipBetween(const vehicle::VehicleController& car) {
    glm::vec3 v = velocityOf(car);
    glm::vec3 f = car.gameObject().transform().forward();
    v.y = 0;
    f.y = 0;
    if (glm::length(v) < 1.0f) return 0.0f;
    return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(v), glm::normalize(f)), -1.0f, 1.0f)));
}

// A physics world with a flat ground plane and a car on it, driven through the engine's frame
// loop.
class VehicleTest : public EngineFixture {
protected:
    physics::PhysicsWorld world{engine};

    void SetUp() override {
        vehicle::VehicleSettings::of(engine) = vehicle::VehicleSettings{};
        engine.addSystem(world);
        core::GameObject& ground = make("Ground");
        ground.transform().setLocalPosition({0, -0.5f, 0});
        ground.addComponent<physics::BoxCollider>().size = {2000, 1, 2000};
    }
    void TearDown() override { vehicle::VehicleSettings::of(engine) = vehicle::VehicleSettings{}; }

    vehicle::VehicleController& makeCar(const char* name = "Car", glm::vec3 position = {0, 0.6f, 0}) {
        core::GameObject& o = make(name);
        o.transform().setLocalPosition(position);
        o.addComponent<physics::BoxCollider>().size = {1.8f, 0.6f, 4.0f};
        o.addComponent<physics::RigidBody>();
        return o.addComponent<vehicle::VehicleController>();
    }

    // Full throttle straight ahead until the car goes `kmh`; false if it never gets there.
    bool accelerateTo(vehicle::VehicleController& car, float kmh, double withinSeconds = 10.0) {
        car.setInput(0, 1, 0, false);
        for (auto frames = core::FrameLoop::framesFor(withinSeconds); frames > 0; --frames) {
            if (car.speedKmh() >= kmh) return true;
            stepFrames(1);
        }
        return car.speedKmh() >= kmh;
    }

    // Real seconds at 60 frames each, calling `each` after every frame.
    void drive(double seconds, const std::function<void()>& each = {}) {
        const auto frames = core::FrameLoop::framesFor(seconds);
        for (std::uint64_t i = 0; i < frames; ++i) {
            stepFrames(1);
            if (each) each();
        }
    }
};

}  // namespace testing_support
