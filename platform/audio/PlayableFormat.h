#pragma once

#include <string>

namespace audio {

// What the mixer can play: the resampler takes rates within a factor of 256 of the device's
// (44.1 or 48 kHz), and the mix maps up to eight channels onto the speakers.
class PlayableFormat {
public:
    static constexpr int kMinChannels = 1;
    static constexpr int kMaxChannels = 8;
    static constexpr int kMinRate = 1000;
    static constexpr int kMaxRate = 384000;

    // Empty when a track of this shape plays, else why not, in words.
    static std::string problem(int channels, int sampleRate);
};

}  // namespace audio
