/*
 * Checks the levels and pitch that TyreModel works out from a DriveState, with no sound played.
 * Whether the tyres squeal is compared with what DriftCounter counts for the same input. The
 * counter's totals are shared by the whole program, so they are set to zero before each count and
 * again at the end.
 */
#include "game/DriftCounter.h"
#include "sound/DriveState.h"
#include "sound/TyreModel.h"

#include <gtest/gtest.h>

namespace {

// The squeal is heard exactly when the drift counter would count, and only on the ground.
TEST(TyreModel, SquealsWhenTheDriftCounterCountsAndTheCarIsOnTheGround) {
    struct Case {
        float steer, throttle, kmh;
        bool grounded;
        bool drifting;
    };
    // The rows sit close to the limits: steering of 0.22 is no drift and 0.23 is, 20 km/h is too
    // slow and 21 is enough, and full lock to either side does not count.
    const Case cases[] = {
        {0.5f, 1.0f, 60.0f, true, true},   {-0.5f, 0.3f, 60.0f, true, true}, {0.23f, 1.0f, 21.0f, true, true},
        {0.22f, 1.0f, 60.0f, true, false}, {1.0f, 1.0f, 60.0f, true, false}, {-1.0f, 1.0f, 60.0f, true, false},
        {0.5f, 0.0f, 60.0f, true, false},  {0.5f, 1.0f, 20.0f, true, false}, {0.1f, 1.0f, 80.0f, true, false},
        {0.5f, 1.0f, 60.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "steer " << c.steer << " throttle " << c.throttle << " " << c.kmh << " km/h"
                                        << (c.grounded ? "" : " airborne"));
        DriveState s;
        s.steering = c.steer;
        s.throttle = c.throttle;
        s.speedKmh = c.kmh;
        s.grounded = c.grounded;
        s.slipDegrees = 25.0f;
        EXPECT_EQ(TyreModel::drifting(s), c.drifting);
        EXPECT_EQ(TyreModel::squealLevel(s) > 0.0f, c.drifting);
        // The counter is not told whether the car is on the ground, so it can only be compared for
        // the rows where it is.
        if (c.grounded) {
            DriftCounter::Drift = 0;
            DriftCounter::Count(c.steer, c.throttle, c.kmh, 0.02);
            EXPECT_EQ(DriftCounter::Drift > 0, c.drifting) << "the drift counter's own measure";
        }
    }
    DriftCounter::Drift = 0;
    DriftCounter::Drift_Col = 0;
}

TEST(TyreModel, SquealRisesWithSlipAndRumbleWithWheelsOffRoadTimesSpeed) {
    DriveState s;
    s.steering = 0.6f;
    s.throttle = 1.0f;
    s.speedKmh = 70.0f;
    s.grounded = true;
    float lastLevel = -1.0f;
    float lastHz = 0.0f;
    for (float slip : {0.0f, 3.0f, 8.0f, 15.0f, 25.0f, 35.0f}) {
        s.slipDegrees = -slip;  // either way
        const float level = TyreModel::squealLevel(s);
        const float hz = TyreModel::squealHz(s);
        // Equal values are allowed, because the level stops rising once it reaches 1.
        EXPECT_GE(level, lastLevel) << slip;
        EXPECT_GE(hz, lastHz) << slip;
        lastLevel = level;
        lastHz = hz;
    }
    EXPECT_EQ(lastLevel, 1.0f);
    EXPECT_FLOAT_EQ(lastHz, 1400.0f);
    s.slipDegrees = 0.0f;
    EXPECT_EQ(TyreModel::squealLevel(s), TyreModel::kDriftFloor) << "the counter pays for it, so it is heard";

    struct Rumble {
        int offRoad;
        float kmh;
        bool grounded;
        float level;
    };
    // The level is the share of four wheels times speed over 70 km/h, with the speed part held at
    // 1. Four wheels at 35 km/h give 1 * 0.5 = 0.5, and one wheel at 140 km/h gives 0.25 * 1 =
    // 0.25, not 0.5.
    const Rumble rumbles[] = {{0, 100.0f, true, 0.0f}, {4, 0.0f, true, 0.0f},  {4, 70.0f, true, 1.0f},
                              {2, 70.0f, true, 0.5f},  {4, 35.0f, true, 0.5f}, {1, 140.0f, true, 0.25f},
                              {4, 70.0f, false, 0.0f}};
    for (const Rumble& r : rumbles) {
        s.wheelsOffRoad = r.offRoad;
        s.speedKmh = r.kmh;
        s.grounded = r.grounded;
        EXPECT_FLOAT_EQ(TyreModel::rumbleLevel(s), r.level) << r.offRoad << " off road at " << r.kmh << " km/h";
    }
}

}  // namespace
