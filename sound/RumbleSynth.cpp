/*
 * Shapes noise with a high-pass and then a low-pass, and scales it by a second, much slower noise
 * and by the glided level. The setter only stores an atomic target, which a render call reads once
 * for its whole block. Prepare has to come before render, since it tunes the three filters and
 * sets up the glide.
 */
#include "sound/RumbleSynth.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kGlideSeconds = 0.06f;
// The bumps: noise low-passed to a few hertz, rectified, so the rumble pulses unevenly.
constexpr float kBumpHz = 9.0f;
constexpr float kBumpGain = 9.0f;
constexpr float kBumpFloor = 0.35f;
constexpr float kSilent = 1e-6f;

}  // namespace

void RumbleSynth::setLevel(float level) {
    level_.store(std::clamp(std::isfinite(level) ? level : 0.0f, 0.0f, 1.0f), std::memory_order_relaxed);
}

void RumbleSynth::prepare(int sampleRate) {
    rate_ = std::max(sampleRate, 1);
    levelGlide_.prepare(kGlideSeconds, rate_);
    levelGlide_.jump(level_.load(std::memory_order_relaxed));
    lowCut_.tune(kLowHz, 0.7f, rate_);
    highCut_.tune(kHighHz, 0.9f, rate_);
    bumps_.tune(kBumpHz, 0.7f, rate_);
}

bool RumbleSynth::render(float* out, std::size_t frames) {
    const float target = level_.load(std::memory_order_relaxed);
    // Mostly the car is on the road: silence costs nothing.
    if (target == 0.0f && levelGlide_.value() < kSilent) {
        std::fill(out, out + frames, 0.0f);
        return true;
    }
    for (std::size_t i = 0; i < frames; ++i) {
        const float level = levelGlide_.next(target);
        const float band = highCut_.process(lowCut_.process(noise_.next()).high).low;
        // With no bump the factor rests at 0.35; slow noise of 0.05 gives 0.35 + 0.45 = 0.8, and
        // from about 0.072 up it stays at 1.
        const float bump = std::min(1.0f, kBumpFloor + kBumpGain * std::abs(bumps_.process(noise_.next()).low));
        out[i] = kGain * level * bump * band;
    }
    return true;
}
