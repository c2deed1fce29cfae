// The vibration: what a pulse plays, and that switched off there is none.
#include "platform/haptics/DeviceRumble.h"
#include "platform/haptics/Haptics.h"

#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

struct Played {
    float strength;
    int milliseconds;
    // Lets whole vectors of pulses be compared. The strengths are compared exactly, which works
    // because a value in range passes through unchanged and a larger one becomes exactly 1.
    bool operator==(const Played&) const = default;
};

// Haptics takes ownership of the rumble, so the pulses are recorded in a vector that belongs to
// the test. The vector has to outlive the Haptics object, hence it is declared first in each test.
class RecordingRumble : public haptics::Rumble {
public:
    explicit RecordingRumble(std::vector<Played>& out) : out_(out) {}
    void play(float strength, int milliseconds) override { out_.push_back({strength, milliseconds}); }

private:
    std::vector<Played>& out_;
};

TEST(Haptics, APulseIsClampedAndEmptyOnesAreNone) {
    struct Case {
        float strength;
        double seconds;
        bool plays;
        Played expected;
    };
    // NaN compares false with everything, so it can slip past a simple range check; it is tried
    // for both arguments.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Strength is capped at 1 and seconds become whole milliseconds, capped at 2000: 0.25 s gives
    // 250, and 60 s gives 2000 instead of 60000. Zero, negative and NaN input plays nothing.
    const Case cases[] = {
        {0.5f, 0.1, true, {0.5f, 100}},   {3.0f, 0.25, true, {1.0f, 250}},
        {0.8f, 60.0, true, {0.8f, 2000}},  // never left buzzing
        {0.0f, 0.2, false, {}},           {-1.0f, 0.2, false, {}},
        {0.5f, 0.0, false, {}},           {0.5f, -3.0, false, {}},
        {0.5f, nan, false, {}},           {std::nanf(""), 0.2, false, {}},
    };
    for (const Case& c : cases) {
        std::vector<Played> played;
        haptics::Haptics h(std::make_unique<RecordingRumble>(played));
        h.pulse(c.strength, c.seconds);
        // The counter counts pulses that were played, not calls to pulse().
        EXPECT_EQ(h.pulses(), c.plays ? 1u : 0u) << c.strength << " for " << c.seconds;
        if (c.plays) {
            EXPECT_EQ(played, std::vector<Played>{c.expected});
            EXPECT_FLOAT_EQ(h.lastStrength(), c.expected.strength);
        } else {
            EXPECT_TRUE(played.empty());
        }
    }
}

TEST(Haptics, SwitchedOffNothingIsPlayedOrCounted) {
    std::vector<Played> played;
    haptics::Haptics h(std::make_unique<RecordingRumble>(played));
    // A pulse made while switched off is dropped, not kept for later: after switching on again the
    // count is 1, not 2.
    h.setEnabled(false);
    h.pulse(1.0f, 0.3);
    EXPECT_EQ(h.pulses(), 0u);
    EXPECT_TRUE(played.empty());
    h.setEnabled(true);
    h.pulse(1.0f, 0.3);
    EXPECT_EQ(h.pulses(), 1u);
    EXPECT_EQ(played.size(), 1u);
}

TEST(Haptics, TheEnginesOwnCountsUnlessOthersAreProvided) {
    core::Engine engine;
    haptics::Haptics::of(engine).pulse(0.5f, 0.1);
    // A count of 1 shows that the second call to of() returned the same object as the first.
    EXPECT_EQ(haptics::Haptics::of(engine).pulses(), 1u);
    haptics::Haptics provided;
    engine.provide<haptics::Haptics>(provided);
    EXPECT_EQ(&haptics::Haptics::of(engine), &provided);
    // The engine was given a reference to a local that is destroyed before the engine, so it is
    // withdrawn first.
    engine.withdraw<haptics::Haptics>(provided);
}

// With no pad plugged in (SDL's dummy joystick driver) the device rumble plays into nothing.
TEST(DeviceRumble, NoDeviceNoHarm) {
    haptics::Haptics h(std::make_unique<haptics::DeviceRumble>());
    h.pulse(1.0f, 0.2);
    h.pulse(0.3f, 0.05);
    // Haptics does the counting, so both pulses count even when no device can play them.
    EXPECT_EQ(h.pulses(), 2u);
}

}  // namespace
