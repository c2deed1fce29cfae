/*
 * Renders one synth and adds it to a shared output block under gains that slide across the block.
 * Gains and the playing flag arrive through atomics, so a change from the main thread is heard
 * from a following block on; the synth's end travels back the same way through ended_.
 */
#include "platform/audio/SynthVoice.h"

#include "platform/audio/Synth.h"

namespace audio {

SynthVoice::SynthVoice(std::shared_ptr<Synth> synth) : synth_(std::move(synth)) {}

void SynthVoice::prepare(int sampleRate) {
    if (prepared_) return;
    prepared_ = true;
    synth_->prepare(sampleRate);
}

void SynthVoice::setGains(float left, float right) {
    left_.store(left, std::memory_order_relaxed);
    right_.store(right, std::memory_order_relaxed);
}

bool SynthVoice::mixInto(float* out, float* scratch, std::size_t frames, int channels, float effects) {
    if (!playing_.load(std::memory_order_relaxed) || ended_.load(std::memory_order_relaxed) || frames == 0) {
        // Forgetting that it sounded makes the next audible block ramp up from zero again.
        sounding_ = false;
        return false;
    }
    if (!sounding_) {
        // From silence: a sound that starts mid-wave must not start with a step.
        lastLeft_ = 0.0f;
        lastRight_ = 0.0f;
        sounding_ = true;
    }
    const bool more = synth_->render(scratch, frames);
    const float left = left_.load(std::memory_order_relaxed) * effects;
    const float right = right_.load(std::memory_order_relaxed) * effects;
    const float step = 1.0f / static_cast<float>(frames);
    const float dl = (left - lastLeft_) * step;
    const float dr = (right - lastRight_) * step;
    if (channels == 1) {
        // Counting from i + 1 lands the last frame on the new gain: from 0 to 1 over 4 frames
        // gives 0.25, 0.5, 0.75, 1.
        for (std::size_t i = 0; i < frames; ++i) out[i] += scratch[i] * (lastLeft_ + dl * static_cast<float>(i + 1));
    } else {
        // Stereo, the usual case, with the stride known so the loop can run as vector code.
        for (std::size_t i = 0; i < frames; ++i) {
            const float t = static_cast<float>(i + 1);
            out[2 * i] += scratch[i] * (lastLeft_ + dl * t);
            out[2 * i + 1] += scratch[i] * (lastRight_ + dr * t);
        }
    }
    lastLeft_ = left;
    lastRight_ = right;
    // Set after the block is mixed, so the final samples are heard and the next call adds nothing.
    if (!more) ended_.store(true, std::memory_order_release);
    return true;
}

}  // namespace audio
