#include "sound/EngineNote.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFrame = 1.0 / 60.0;

TEST(EngineNote, SettlesOnTheGearRevsAndLoadTheDrivingAsksFor) {
    struct Case {
        float kmh, throttle, brake;
        int gear;
        float rpm;
        float load;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 1, EngineNote::kIdleRpm, 0.0f},                 // idle at a standstill
        {0.0f, 1.0f, 0.0f, 1, EngineNote::kLaunchRpm, 1.0f},               // revs up off the line before grip
        {10.0f, 0.5f, 0.0f, 1, 900.0f + 0.5f * (3600.0f - 900.0f), 0.5f},  // clutch still slipping
        {30.0f, 1.0f, 0.0f, 1, 30.0f * 140.0f, 1.0f},
        {60.0f, 1.0f, 0.0f, 2, 60.0f * 86.0f, 1.0f},
        {100.0f, 0.5f, 0.0f, 4, 100.0f * 43.0f, 0.5f},  // a part throttle changes up early
        {55.0f, 0.12f, 0.0f, 3, 55.0f * 59.0f, 0.12f},  // cruising
        {140.0f, 1.0f, 0.0f, 4, 140.0f * 43.0f, 1.0f},
        {190.0f, 1.0f, 0.0f, 5, 190.0f * 32.5f, 1.0f},
        {260.0f, 1.0f, 0.0f, 5, EngineNote::kLimiterRpm, 1.0f},
        {90.0f, 0.0f, 1.0f, 4, 90.0f * 43.0f, 0.3f},  // braking still loads the engine a little
        {-15.0f, 0.0f, 1.0f, 1, 3600.0f, 1.0f},       // reversing: the brake pedal drives
        {std::nanf(""), std::nanf(""), 0.0f, 1, EngineNote::kIdleRpm, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kmh << " km/h, throttle " << c.throttle << ", brake " << c.brake);
        EngineNote note;
        for (int i = 0; i < 180; ++i) note.step(c.kmh, c.throttle, c.brake, kFrame);
        EXPECT_EQ(note.gear(), c.gear);
        EXPECT_NEAR(note.rpm(), c.rpm, 0.01f * c.rpm);
        EXPECT_NEAR(note.load(), c.load, 0.01f);
        EXPECT_FLOAT_EQ(note.firingHz(), note.rpm() / 30.0f);
        EXPECT_GE(note.rpm(), EngineNote::kIdleRpm * 0.99f);
        EXPECT_LE(note.rpm(), EngineNote::kLimiterRpm);
    }
}

// Full throttle from a standstill to top speed, then braking back down: every gear is taken
// in turn, one at a time, and the revs glide through each change instead of jumping.
TEST(EngineNote, GlidesThroughEveryShiftUpAndDown) {
    struct Leg {
        float fromKmh, toKmh, throttle, brake;
        int firstGear, lastGear;
    };
    const Leg legs[] = {{0.0f, 195.0f, 1.0f, 0.0f, 1, 5}, {195.0f, 0.0f, 0.0f, 1.0f, 5, 1}};
    EngineNote note;
    // Off the line the throttle revs the engine first: that rise is not a change.
    for (int i = 0; i < 60; ++i) note.step(0.0f, 1.0f, 0.0f, kFrame);
    for (const Leg& leg : legs) {
        SCOPED_TRACE(testing::Message() << leg.fromKmh << " to " << leg.toKmh << " km/h");
        const int steps = 12 * 60;
        int shifts = 0;
        int gear = note.gear();
        EXPECT_EQ(gear, leg.firstGear);
        float worstJump = 0.0f;
        float before = note.rpm();
        for (int i = 0; i <= steps; ++i) {
            const float kmh = leg.fromKmh + (leg.toKmh - leg.fromKmh) * static_cast<float>(i) / steps;
            note.step(kmh, leg.throttle, leg.brake, kFrame);
            worstJump = std::max(worstJump, std::abs(note.rpm() - before));
            before = note.rpm();
            if (note.gear() != gear) {
                EXPECT_EQ(std::abs(note.gear() - gear), 1) << "one gear at a time";
                gear = note.gear();
                ++shifts;
            }
            EXPECT_LE(note.rpm(), EngineNote::kLimiterRpm);
        }
        EXPECT_EQ(gear, leg.lastGear);
        EXPECT_EQ(shifts, EngineNote::kGears - 1);
        // A change straight to the new gear's revs would drop about 2500 rpm in a few steps, some 500 a step.
        EXPECT_LT(worstJump, 300.0f);
    }
}

}  // namespace
