#include "platform/audio/Mixer.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"

#include <algorithm>

namespace audio {

Mixer::Mixer(AudioDevice& device)
    : device_(device), sampleRate_(device.sampleRate()), channels_(device.channels()),
      // About a second and a half of stereo at 48 kHz.
      tap_(1u << 17) {}

void Mixer::render(core::Engine& engine) {
    sources_.clear();
    for (AudioSource* s : engine.findObjectsOfType<AudioSource>()) {
        if (s->enabled() && !s->isDestroyed()) sources_.push_back(s);
    }
    device_.update(*this, engine.time().realDelta());
    // The pointers are only good for this frame.
    sources_.clear();
}

void Mixer::produce(float* out, std::size_t frames) {
    while (frames > 0) {
        const std::size_t n = std::min(frames, kBlockFrames);
        const std::size_t samples = n * static_cast<std::size_t>(channels_);
        std::fill_n(out, samples, 0.0f);
        for (AudioSource* s : sources_) {
            s->prepare(sampleRate_, kBlockFrames * 4);
            s->mixInto(out, n, channels_);
        }
        for (std::size_t i = 0; i < samples; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
        tap_.push(out, samples);
        out += samples;
        frames -= n;
    }
}

}  // namespace audio
