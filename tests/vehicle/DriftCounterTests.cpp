/*
 * Checks when the controller runs its driftCounter callback and what the car reports inside it.
 * The first test stores a snapshot per call, tagged with a step number from a separate script,
 * then walks the snapshots in pairs and repeats the count with the car hidden and shown. The
 * second sets a different fixed step for each new car and compares the length seen by the
 * callback, the controller and the engine's time.
 */
#include "tests/vehicle/VehicleTest.h"

#include "platform/core/ScriptOf.h"

#include <vector>

namespace {

using DriftCounter = testing_support::VehicleTest;
using vehicle::VehicleController;

// Counts fixed steps; made before the car, so it steps first in each fixed step.
class StepCounter : public core::ScriptOf<StepCounter> {
public:
    static constexpr std::string_view kClassName = "StepCounter";
    int steps = 0;

protected:
    void onFixedUpdate() override { ++steps; }
};

// One callback's snapshot. chassisKmh comes from the rigid body's velocity, so it can be held
// against the controller's own speedKmh.
struct Call {
    int step;
    int wheel;
    float frontLeft;
    float frontRight;
    double stepSeconds;
    double stepLength;
    float speedKmh;
    float chassisKmh;
};

TEST_F(DriftCounter, RunsForTheFrontLeftThenTheFrontRightWheelEveryStepWhileShown) {
    StepCounter& counter = make("Counter").addComponent<StepCounter>();
    VehicleController& car = makeCar();
    std::vector<Call> calls;
    car.driftCounter = [&](const VehicleController& c, double stepSeconds) {
        calls.push_back(Call{counter.steps, c.steeredWheel(), c.wheelSteeringDegrees(VehicleController::FrontLeft),
                             c.wheelSteeringDegrees(VehicleController::FrontRight), stepSeconds, c.stepLength(),
                             c.speedKmh(), glm::length(testing_support::velocityOf(c)) * 3.6f});
    };
    drive(0.5);
    car.setInput(0, 1, 0, false);
    drive(1.0);
    // Steering eases in over several steps, so every step changes the angles.
    car.setInput(1, 1, 0, false);
    calls.clear();
    // The counter steps before the car, so the next call will carry this number. With the counter
    // at 75, first is 76; at 100 afterwards, steps is 25.
    const int first = counter.steps + 1;
    drive(0.5);
    const int steps = counter.steps - first + 1;
    ASSERT_GT(steps, 20);
    // The loop below reads calls in pairs, so an odd or short list has to end the test here.
    ASSERT_EQ(calls.size(), 2u * steps);
    for (std::size_t i = 0; i < calls.size(); i += 2) {
        const Call& left = calls[i];
        const Call& right = calls[i + 1];
        SCOPED_TRACE(testing::Message() << "step " << left.step);
        EXPECT_EQ(left.step, first + static_cast<int>(i / 2));
        EXPECT_EQ(right.step, left.step);
        EXPECT_EQ(left.wheel, VehicleController::FrontLeft);
        EXPECT_EQ(right.wheel, VehicleController::FrontRight);
        // The front left is steered before its call; the front right only before its own.
        EXPECT_EQ(left.frontLeft, right.frontLeft);
        // The right wheel's angle during the left call is still the one left by the previous
        // step's right call. The first pair has no recorded predecessor.
        if (i >= 2) {
            EXPECT_EQ(left.frontRight, calls[i - 1].frontRight);
        }
        if (i >= 2 && i < 20) {
            EXPECT_GT(left.frontLeft, calls[i - 2].frontLeft);
            EXPECT_GT(right.frontRight, left.frontRight);
        }
        for (const Call* c : {&left, &right}) {
            EXPECT_DOUBLE_EQ(c->stepSeconds, 0.02);
            EXPECT_DOUBLE_EQ(c->stepLength, 0.02);
            EXPECT_FLOAT_EQ(c->speedKmh, c->chassisKmh);
        }
    }
    EXPECT_GT(calls.back().speedKmh, 20.0f);
    EXPECT_EQ(car.steeredWheel(), -1);

    // Hidden, the car does not steer and the counter hears nothing; shown, both resume.
    car.gameObject().setActive(false);
    calls.clear();
    const int hiddenFrom = counter.steps;
    drive(0.5);
    // The counter sits on its own object and keeps stepping, which shows that time went on while
    // the car was silent.
    EXPECT_GT(counter.steps - hiddenFrom, 20);
    EXPECT_TRUE(calls.empty());
    car.gameObject().setActive(true);
    const int shownFrom = counter.steps;
    drive(0.5);
    EXPECT_EQ(calls.size(), 2u * (counter.steps - shownFrom));
    EXPECT_GT(calls.size(), 40u);
}

TEST_F(DriftCounter, SeesThePhysicsStepSetInTheSettings) {
    struct Case {
        double fixedStep;
        double expected;
        bool warns;
    };
    const Case cases[] = {{0.02, 0.02, false},  {0.01, 0.01, false}, {1.0 / 60.0, 1.0 / 60.0, false}, {0.5, 0.05, true},
                          {0.001, 0.002, true}, {0.0, 0.02, true},   {std::nan(""), 0.02, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixedStep);
        // The old car's callback refers to locals of the finished iteration, so that car must go
        // before the engine steps again.
        if (core::GameObject* old = engine.find("Car")) engine.destroy(*old);
        log.clear();
        vehicle::VehicleSettings::of(engine).fixedStep = c.fixedStep;
        VehicleController& car = makeCar();
        int calls = 0;
        // No step is negative, so a callback that never runs fails the comparison below.
        double seen = -1;
        car.driftCounter = [&](const VehicleController& v, double stepSeconds) {
            ++calls;
            seen = stepSeconds;
            EXPECT_DOUBLE_EQ(v.stepLength(), stepSeconds);
        };
        drive(0.25);
        // Calls from the settling time are dropped, so the count covers one second.
        calls = 0;
        drive(1.0);
        EXPECT_DOUBLE_EQ(seen, c.expected);
        EXPECT_DOUBLE_EQ(engine.time().fixedDelta(), c.expected);
        // The slack of 1e-9 lets 1/60 itself in. A step of 0.02 wants 100 calls and 0.05 wants 40;
        // the tolerance of 2.5 allows one step more or less.
        if (c.expected >= 1.0 / 60.0 - 1e-9) {
            // Two calls per step, as many steps as fit in the second of game time.
            EXPECT_NEAR(calls, 2.0 / c.expected, 2.5);
        }
        EXPECT_EQ(log.contains(core::LogLevel::Warning, "out of range"), c.warns);
    }
}

}  // namespace
