#pragma once

#include "platform/audio/AudioDevice.h"

#include <cstdint>
#include <vector>

namespace audio {

// A device that plays nowhere, paced by the frame clock: each frame mixes exactly the frames
// that fit in its real delta, on the main thread, so runs are deterministic for tests and
// headless play. It has no audio thread: the mixer decodes synchronously before mixing.
class NullAudioDevice : public AudioDevice {
public:
    explicit NullAudioDevice(int sampleRate = 48000, int channels = 2);

    int sampleRate() const override { return sampleRate_; }
    int channels() const override { return channels_; }
    bool hasAudioThread() const override { return false; }
    void attach(Mixer* /*mixer*/) override {}
    void update(Mixer& mixer, double realDelta) override;

    std::uint64_t framesPlayed() const { return framesPlayed_; }

private:
    int sampleRate_;
    int channels_;
    double pending_ = 0.0;  // the fraction of a frame not yet played
    std::uint64_t framesPlayed_ = 0;
    std::vector<float> scratch_;
};

}  // namespace audio
