#pragma once

#include "platform/audio/SpscRing.h"
#include "platform/core/EngineSystem.h"

#include <cstddef>
#include <vector>

namespace audio {

class AudioDevice;
class AudioSource;

// Mixes every playing AudioSource of the loaded scenes into the device's output. Each frame
// (in the render turn) it collects the sources and lets the device pull what it needs.
// Mixing itself never allocates: the sources decode ahead into buffers they own.
class Mixer : public core::EngineSystem {
public:
    static constexpr std::size_t kBlockFrames = 1024;

    explicit Mixer(AudioDevice& device);

    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    AudioDevice& device() { return device_; }

    void render(core::Engine& engine) override;

    // Called by the device during update: the next `frames` frames of the mix, interleaved.
    void produce(float* out, std::size_t frames);

    // Every mixed sample, interleaved, for one reader (the output spectrum).
    SpscRing<float>& tap() { return tap_; }

private:
    AudioDevice& device_;
    int sampleRate_;
    int channels_;
    std::vector<AudioSource*> sources_;
    SpscRing<float> tap_;
};

}  // namespace audio
