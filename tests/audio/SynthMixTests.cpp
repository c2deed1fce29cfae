#include "platform/audio/Mixer.h"
#include "platform/audio/NullAudioDevice.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(EffectsVolume, StartsFullKeepsWithinZeroToOneAndIgnoresNaN) {
    audio::NullAudioDevice device{48000, 2};
    audio::Mixer mixer{device};
    EXPECT_EQ(mixer.effectsVolume(), 1.0f);
    struct Case {
        float set;
        float want;
    };
    const Case cases[] = {{0.25f, 0.25f},
                          {0.0f, 0.0f},
                          {1.0f, 1.0f},
                          {-0.5f, 0.0f},
                          {3.0f, 1.0f},
                          {0.25f, 0.25f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.25f},
                          {std::numeric_limits<float>::infinity(), 1.0f}};
    for (const Case& c : cases) {
        mixer.setEffectsVolume(c.set);
        EXPECT_EQ(mixer.effectsVolume(), c.want) << "set " << c.set;
    }
}

}  // namespace
