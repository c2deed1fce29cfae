/*
 * Checks with two tables how a device's tilt angles become a rightward lean, and how that lean
 * becomes a pointer position across the window.
 */
#include "app/DeviceTilt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct Held {
    int screenAngle;
    double beta;
    double gamma;
    double lean;
};

// Upright the left-to-right angle is the lean; turned sideways the front-to-back one is,
// its sign by which way the screen turned.
TEST(DeviceTilt, LeanFollowsTheScreensTurn) {
    // Whole turns make no difference: -90 must match 270, and 450 must match 90.
    const Held cases[] = {
        {0, 10.0, 30.0, 30.0},    {90, 20.0, -5.0, 20.0},   {180, 10.0, 30.0, -30.0},
        {270, 20.0, -5.0, -20.0}, {-90, 20.0, -5.0, -20.0}, {450, 20.0, -5.0, 20.0},
    };
    for (const Held& c : cases) {
        EXPECT_DOUBLE_EQ(DeviceTilt::rightwardLean(c.beta, c.gamma, c.screenAngle), c.lean)
            << "screen turned " << c.screenAngle;
    }
}

TEST(DeviceTilt, LeanPlacesThePointerAcrossTheWindow) {
    const double full = DeviceTilt::kFullLean;
    // The position runs evenly from 0 at -full to 1 at full, so half of it gives 0.75. Wider leans
    // stop at the edge, and NaN falls back to the centre.
    const struct {
        double lean;
        float x;
    } cases[] = {
        {0.0, 0.5f},        {full, 1.0f}, {-full, 0.0f},  {full / 2, 0.75f},
        {-full / 2, 0.25f}, {90.0, 1.0f}, {-170.0, 0.0f}, {std::numeric_limits<double>::quiet_NaN(), 0.5f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(DeviceTilt::pointerX(c.lean), c.x) << "lean " << c.lean;
}

}  // namespace
