/*
 * Turns elapsed real time into whole frames and has the mixer produce them in blocks, each
 * overwriting the last in one scratch buffer.
 */
#include "platform/audio/NullAudioDevice.h"

#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace audio {

NullAudioDevice::NullAudioDevice(int sampleRate, int channels)
    : sampleRate_(std::clamp(sampleRate, 8000, 192000)), channels_(std::clamp(channels, 1, 2)) {
    scratch_.resize(Mixer::kBlockFrames * static_cast<std::size_t>(channels_));
}

void NullAudioDevice::update(Mixer& mixer, double realDelta) {
    // Written negated so that NaN returns here too.
    if (!(realDelta > 0.0)) return;
    // A second at most: a long stall is not worth decoding through.
    pending_ += std::min(realDelta, 1.0) * sampleRate_;
    auto frames = static_cast<std::size_t>(std::floor(pending_));
    // The fraction carries over: at 48000 Hz, three deltas of 0.00001 s add 0.48 each, giving one
    // frame and leaving 0.44.
    pending_ -= static_cast<double>(frames);
    framesPlayed_ += frames;
    while (frames > 0) {
        const std::size_t n = std::min(frames, Mixer::kBlockFrames);
        mixer.produce(scratch_.data(), n);
        frames -= n;
    }
}

}  // namespace audio
