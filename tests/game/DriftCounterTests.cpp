/*
 * Checks which calls to DriftCounter::Count score, which end the streak and which change nothing,
 * how the points depend on the step length, and what happens at the top of the int range. Drift
 * holds the points and Drift_Col the streak. Both are static, so the tests set them before
 * counting and the fixture's snapshot puts them back.
 */
#include "game/DriftCounter.h"
#include "game/SharedStateSnapshot.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

class DriftCounterTest : public ::testing::Test {
protected:
    SharedStateSnapshot shared{SharedState{}};
};

TEST_F(DriftCounterTest, OnlySteeringInsideTheBandScoresAndFullLockEndsTheStreak) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    enum Effect { Scores, Resets, Nothing };
    struct Case {
        float s, g, v;
        Effect effect;
    };
    // The steering band excludes both ends and ignores the sign: 0.2201 and 0.999 score, 0.22 and
    // 1.0 reset. Steering of exactly 0, a speed of 20 or less, or a NaN leaves the streak alone,
    // so even full lock at speed 5 does not end it.
    const Case cases[] = {
        {0.5f, 1.0f, 60.0f, Scores},     {-0.5f, 0.3f, 60.0f, Scores},  {0.2201f, 1.0f, 60.0f, Scores},
        {-0.2201f, 1.0f, 60.0f, Scores}, {0.999f, 1.0f, 60.0f, Scores}, {-0.999f, 1.0f, 60.0f, Scores},
        {0.22f, 1.0f, 60.0f, Resets},    {-0.22f, 1.0f, 60.0f, Resets}, {0.1f, 1.0f, 60.0f, Resets},
        {1.0f, 1.0f, 60.0f, Resets},     {-1.0f, 1.0f, 60.0f, Resets},  {0.5f, 1.0f, 20.01f, Scores},
        {0.0f, 1.0f, 60.0f, Nothing},    {0.5f, 0.0f, 60.0f, Nothing},  {0.5f, 1.0f, 20.0f, Nothing},
        {1.0f, 1.0f, 5.0f, Nothing},     {-1.0f, 0.0f, 60.0f, Nothing}, {nan, 1.0f, 60.0f, Nothing},
        {0.5f, nan, 60.0f, Nothing},     {0.5f, 1.0f, nan, Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "s " << c.s << " g " << c.g << " v " << c.v);
        // Nonzero starts tell the outcomes apart: 41 and 7 for a score, 40 and 0 for a reset, 40
        // and 6 for nothing.
        DriftCounter::Drift = 40;
        DriftCounter::Drift_Col = 6;
        DriftCounter::Count(c.s, c.g, c.v, 0.02);
        EXPECT_EQ(DriftCounter::Drift, c.effect == Scores ? 41 : 40);
        EXPECT_EQ(DriftCounter::Drift_Col, c.effect == Scores ? 7 : c.effect == Resets ? 0 : 6);
    }
}

TEST_F(DriftCounterTest, PointsDependOnThePhysicsStepLength) {
    struct Case {
        double dt;
        int points;
    };
    // The finite positive rows fit 70 points per second, rounded down per call: 0.05 * 70 = 3.5
    // gives 3, and 0.01 * 70 = 0.7 gives 0.
    const Case cases[] = {
        {0.02, 1},
        {0.05, 3},
        {1.0 / 70.0 - 1e-9, 0},
        {0.01, 0},
        {0.03, 2},
        {0.0, 0},
        {-0.02, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        DriftCounter::Drift = 10;
        DriftCounter::Drift_Col = 3;
        // Two steered wheels per step.
        DriftCounter::Count(0.6f, 1.0f, 80.0f, c.dt);
        DriftCounter::Count(0.6f, 1.0f, 80.0f, c.dt);
        EXPECT_EQ(DriftCounter::Drift, 10 + 2 * c.points);
        // A step too short to score leaves the streak as it was.
        EXPECT_EQ(DriftCounter::Drift_Col, 3 + 2 * c.points);
    }
    // A second of drifting at 0.02 s steps, two wheels each: 100 points.
    DriftCounter::Drift = 0;
    for (int step = 0; step < 50; ++step)
        for (int wheel = 0; wheel < 2; ++wheel) DriftCounter::Count(-0.7f, 1.0f, 90.0f, 0.02);
    EXPECT_EQ(DriftCounter::Drift, 100);
}

TEST_F(DriftCounterTest, CountersStopAtTheTopInsteadOfWrapping) {
    // A 0.05 s step is worth 3 points, but only 1 fits below the maximum, so the sum has to be
    // capped before it overflows.
    DriftCounter::Drift = std::numeric_limits<int>::max() - 1;
    DriftCounter::Drift_Col = std::numeric_limits<int>::max();
    DriftCounter::Count(0.5f, 1.0f, 60.0f, 0.05);
    EXPECT_EQ(DriftCounter::Drift, std::numeric_limits<int>::max());
    EXPECT_EQ(DriftCounter::Drift_Col, std::numeric_limits<int>::max());
}

}  // namespace
