/*
 * Drives a car over the flat ground and judges it by its motion: straight running and braking,
 * steering, a held slide, and landing from a tilted drop. Each test lets the car settle or fall
 * first, then sets input and samples the state after every frame, keeping the worst value so that
 * a brief lapse still fails. Speed and slip are also worked out from the rigid body and compared
 * with the controller's readouts. Tests that loop over cases remove the previous car before making
 * the next.
 */
#include "tests/vehicle/VehicleTest.h"

#include <algorithm>
#include <vector>

namespace {

using Driving = testing_support::VehicleTest;
using testing_support::headingDegrees;
using testing_support::slipBetween;
using testing_support::uprightness;
using testing_support::velocityOf;

TEST_F(Driving, FullThrottleRunsStraightAndTheBrakesStopTheCar) {
    vehicle::VehicleController& car = makeCar();
    core::GameObject& body = car.gameObject();
    drive(0.5);
    EXPECT_TRUE(car.ready());
    EXPECT_EQ(car.wheelsOnGround(), 4);
    EXPECT_LT(car.speedKmh(), 0.5f);

    car.setInput(0, 1, 0, false);
    std::vector<float> everySecond;
    float worstHeading = 0;
    float worstReadout = 0;
    int frame = 0;
    drive(4.0, [&] {
        worstHeading = std::max(worstHeading, std::abs(headingDegrees(body)));
        worstReadout = std::max(worstReadout, std::abs(car.speedKmh() - glm::length(velocityOf(car)) * 3.6f));
        // There are 60 frames to a second, so four seconds give four samples.
        if (++frame % 60 == 0) everySecond.push_back(car.speedKmh());
    });
    ASSERT_EQ(everySecond.size(), 4u);
    for (std::size_t i = 1; i < everySecond.size(); ++i) EXPECT_GT(everySecond[i], everySecond[i - 1] + 5.0f);
    EXPECT_GT(everySecond.back(), 70.0f);
    EXPECT_LT(worstHeading, 1.0f);
    // The heading alone would not show a car that slides sideways while pointing ahead.
    EXPECT_LT(std::abs(body.transform().position().x), 0.1f);
    EXPECT_LT(worstReadout, 1e-3f);
    EXPECT_NEAR(car.forwardSpeedKmh(), car.speedKmh(), 0.5f);
    EXPECT_TRUE(car.grounded());

    // Off the throttle and on the brakes the car stops well within a few seconds, and let go
    // at once it rests there.
    car.setInput(0, 0, 1, false);
    // Negative means not stopped yet, so only the first frame below 0.5 km/h sets the time.
    double stopped = -1;
    double t = 0;
    drive(5.0, [&] {
        t += core::FrameLoop::kFrameSeconds;
        if (stopped < 0 && car.speedKmh() < 0.5f) {
            stopped = t;
            // The brake is let go in the same frame, because holding it at a standstill would
            // drive the car backwards.
            car.setInput(0, 0, 0, false);
        }
    });
    ASSERT_GT(stopped, 0.0);
    EXPECT_LT(stopped, 4.0);
    EXPECT_LT(car.speedKmh(), 0.5f);
    EXPECT_LT(std::abs(headingDegrees(body)), 2.0f);
    // Holding the brake at a standstill backs the car up.
    car.setInput(0, 0, 1, false);
    drive(2.0);
    EXPECT_LT(car.forwardSpeedKmh(), -5.0f);
}

TEST_F(Driving, SteeringTurnsTheCarTowardThePlayersSide) {
    struct Case {
        const char* name;
        float steer;
    };
    for (const Case& c : {Case{"right", 1.0f}, Case{"left", -1.0f}}) {
        SCOPED_TRACE(c.name);
        if (core::GameObject* old = engine.find("Car")) engine.destroy(*old);
        vehicle::VehicleController& car = makeCar();
        core::GameObject& body = car.gameObject();
        drive(0.5);
        // At a standstill: full lock, the inner wheel a little more.
        car.setInput(c.steer, 0, 0, false);
        drive(0.5);
        // In a right turn the front left wheel runs on the outside, in a left turn the front
        // right.
        const float outer = std::abs(car.wheelSteeringDegrees(c.steer > 0 ? vehicle::VehicleController::FrontLeft
                                                                          : vehicle::VehicleController::FrontRight));
        const float inner = std::abs(car.wheelSteeringDegrees(c.steer > 0 ? vehicle::VehicleController::FrontRight
                                                                          : vehicle::VehicleController::FrontLeft));
        EXPECT_NEAR(outer, car.tuning.maxSteerDegrees, 0.5f);
        EXPECT_NEAR(inner, car.tuning.maxSteerDegrees * (1 + car.tuning.ackermann), 0.5f);
        // Multiplying by steer folds both sides into one check: a left turn has a negative angle
        // times -1.
        EXPECT_GT(car.wheelSteeringDegrees(0) * c.steer, 0.0f);

        ASSERT_TRUE(accelerateTo(car, 45.0f));
        // At speed the lock narrows.
        car.setInput(c.steer, 0.3f, 0, false);
        drive(0.5);
        EXPECT_LT(std::abs(car.wheelSteeringDegrees(0)), 0.8f * car.tuning.maxSteerDegrees);
        drive(1.0);
        // Right on screen is the chassis's -x.
        EXPECT_GT(headingDegrees(body) * c.steer, 30.0f);
        // A right turn ends at negative x and a left turn at positive x, so the product is
        // negative for both.
        EXPECT_LT(body.transform().position().x * c.steer, -3.0f);
        EXPECT_GT(uprightness(body), 0.98f);
    }
}

TEST_F(Driving, AHandbrakeTurnSlidesAndTheSlideCanBeHeld) {
    vehicle::VehicleController& car = makeCar();
    core::GameObject& body = car.gameObject();
    drive(0.5);
    ASSERT_TRUE(accelerateTo(car, 60.0f));

    float slip = 0;
    // Kept through all three phases, so the last check covers the whole manoeuvre.
    float lowest = 1;
    car.setInput(1, 0.6f, 0, true);
    drive(0.6, [&] {
        // The peak is kept, since the slide may already be shrinking when the 0.6 seconds end.
        slip = std::max(slip, slipBetween(car));
        lowest = std::min(lowest, uprightness(body));
    });
    EXPECT_GT(slip, 15.0f);
    EXPECT_TRUE(car.drifting());

    // Counter-steer and throttle hold it: steer against the slide when it grows past 30
    // degrees, into it when it shrinks.
    float least = 90;
    // Like least, this starts above what is expected, so the first frame replaces it.
    float slowest = 200;
    drive(3.0, [&] {
        // Steering is zero at a slip angle of -30 and reaches full lock 25 degrees away from it:
        // -40 gives -0.4, -55 gives -1 and -5 gives 1. It is set anew each frame from the current
        // slip.
        car.setInput(std::clamp((car.slipAngleDegrees() + 30.0f) / 25.0f, -1.0f, 1.0f), 1, 0, false);
        least = std::min(least, slipBetween(car));
        slowest = std::min(slowest, car.speedKmh());
        lowest = std::min(lowest, uprightness(body));
    });
    EXPECT_GT(least, 15.0f);
    EXPECT_GT(slowest, 40.0f);
    EXPECT_TRUE(car.drifting());
    // slipBetween has no sign, as it comes from an arc cosine, so the controller's signed angle is
    // compared by size.
    EXPECT_NEAR(std::abs(car.slipAngleDegrees()), slipBetween(car), 1.0f);

    // Straightened out, the car grips again.
    car.setInput(0, 0.3f, 0, false);
    drive(2.0, [&] { lowest = std::min(lowest, uprightness(body)); });
    EXPECT_LT(slipBetween(car), 5.0f);
    EXPECT_FALSE(car.drifting());
    EXPECT_GT(lowest, 0.9f);
}

TEST_F(Driving, ACarDroppedOnItsSideOrRoofLandsOnItsWheels) {
    for (float roll : {60.0f, 120.0f, 180.0f}) {
        SCOPED_TRACE(roll);
        if (core::GameObject* old = engine.find("Car")) engine.destroy(*old);
        // The extra height leaves room for the tilted chassis above the ground.
        vehicle::VehicleController& car = makeCar("Car", {0, 1.6f, 0});
        car.gameObject().transform().setLocalEulerAngles({0, 0, roll});
        drive(2.0);
        // Uprightness is the cosine of the tilt: the drops start at 0.5, -0.5 and -1, and 0.95
        // allows about 18 degrees.
        EXPECT_GT(uprightness(car.gameObject()), 0.95f);
        EXPECT_EQ(car.wheelsOnGround(), 4);
    }
}

}  // namespace
