#include "tests/support/EngineFixture.h"

#include "game/CarBehavior.h"
#include "game/DriftCounter.h"
#include "game/SharedStateSnapshot.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"

#include <gtest/gtest.h>

namespace {

// A car with the vehicle controller and CarBehavior on flat ground, no level chosen: the drift
// counter is fed by the controller's steering step.
class DriftHookTest : public testing_support::EngineFixture {
protected:
    physics::PhysicsWorld world{engine};

    // Every test starts from the app's first state and leaves the one it found.
    SharedStateSnapshot shared{SharedState{}};

    void SetUp() override {
        vehicle::VehicleSettings::of(engine) = vehicle::VehicleSettings{};
        engine.addSystem(world);
        core::GameObject& ground = make("Ground");
        ground.transform().setLocalPosition({0, -0.5f, 0});
        ground.addComponent<physics::BoxCollider>().size = {2000, 1, 2000};
    }
    void TearDown() override { vehicle::VehicleSettings::of(engine) = vehicle::VehicleSettings{}; }

    vehicle::VehicleController& makeCar() {
        core::GameObject& o = make("Car");
        o.transform().setLocalPosition({0, 0.8f, 0});
        o.addComponent<physics::BoxCollider>().size = {1.8f, 0.6f, 4.0f};
        o.addComponent<physics::RigidBody>();
        auto& controller = o.addComponent<vehicle::VehicleController>();
        o.addComponent<CarBehavior>();
        return controller;
    }
};

TEST_F(DriftHookTest, HeldSteeringInsideTheBandScoresTwoPointsPerStep) {
    vehicle::VehicleController& car = makeCar();
    car.setInput(0.5f, 1.0f, 0.0f, false);
    stepSeconds(4.0);
    ASSERT_GT(car.speedKmh(), 20.0f);
    // Both front wheels, 1 point each per 0.02 s step, for most of the four seconds.
    EXPECT_GE(DriftCounter::Drift, 200);
    EXPECT_LE(DriftCounter::Drift, 400);
    EXPECT_EQ(DriftCounter::Drift % 2, 0);
    EXPECT_EQ(DriftCounter::Drift_Col, DriftCounter::Drift);
}

TEST_F(DriftHookTest, FullLockOrAShortStepScoresNothing) {
    struct Case {
        const char* name;
        float steer;
        double step;
        int streakAfter;
    };
    const Case cases[] = {
        {"full lock", 1.0f, 0.02, 0},  // also ends the streak carried over from the last run
        {"short step", 0.5f, 0.01, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vehicle::VehicleSettings::of(engine).fixedStep = c.step;
        DriftCounter::Drift_Col = 9;
        vehicle::VehicleController& car = makeCar();
        car.setInput(c.steer, 1.0f, 0.0f, false);
        stepSeconds(4.0);
        ASSERT_GT(car.speedKmh(), 20.0f);
        EXPECT_EQ(DriftCounter::Drift, 0);
        EXPECT_EQ(DriftCounter::Drift_Col, c.streakAfter);
        engine.destroy(car.gameObject());
        stepFrames(1);
    }
}

}  // namespace
