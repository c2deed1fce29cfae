/*
 * Checks the minutes and seconds text that CommonUtil::TimeToString makes from a number of
 * seconds, including negative and non-finite input.
 */
#include "common/CommonUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(CommonUtilTest, TimeToStringWritesMinutesAndSeconds) {
    struct Case {
        float time;
        const char* text;
    };
    // Fractions are cut, not rounded, so 59.999 stays 00:59. Minutes may pass 99, and a negative
    // part still gets its leading zero: -5 becomes 0-5.
    const Case cases[] = {
        {0.0f, "00:00"},
        {65.5f, "01:05"},
        {605.0f, "10:05"},
        {6000.0f, "100:00"},
        {59.999f, "00:59"},
        {60.0f, "01:00"},
        {187.2f, "03:07"},
        {599.9f, "09:59"},
        {-5.0f, "00:0-5"},
        {-65.0f, "0-1:0-5"},
        // Not a number or beyond any clip: a readable text, never undefined behaviour.
        {std::numeric_limits<float>::quiet_NaN(), "00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(CommonUtil::TimeToString(c.time), c.text) << c.time;
    EXPECT_FALSE(CommonUtil::TimeToString(std::numeric_limits<float>::infinity()).empty());
    EXPECT_FALSE(CommonUtil::TimeToString(3e30f).empty());
}

}  // namespace
