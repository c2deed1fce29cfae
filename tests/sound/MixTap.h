#pragma once

#include "platform/audio/Mixer.h"
#include "platform/audio/NullAudioDevice.h"

#include <memory>
#include <vector>

namespace core {
class Engine;
}  // namespace core

namespace audio {
class OutputSpectrum;
}  // namespace audio

// A real mixer on the null device in an engine, and what it played: the RMS or the spectrum's
// peak of the mix. Both read the mixer's tap, so each sees only what was mixed since the last
// read of either; a peak needs at least 16384 new frames (about 21 frames of the game).
class MixTap {
public:
    static constexpr int kRate = 48000;

    explicit MixTap(core::Engine& engine);
    ~MixTap();
    MixTap(const MixTap&) = delete;
    MixTap& operator=(const MixTap&) = delete;

    audio::Mixer& mixer() { return mixer_; }
    // RMS of the left channel of everything mixed since the last call (or since the start).
    float rms();
    // The frequency of the strongest bin of the last 16384 samples of the left channel.
    float peakHz();

private:
    core::Engine& engine_;
    audio::NullAudioDevice device_{kRate, 2};
    audio::Mixer mixer_{device_};
    std::unique_ptr<audio::OutputSpectrum> spectrum_;
    std::vector<float> drained_;
};
