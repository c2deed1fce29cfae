/*
 * Mixes a sine and its octave with noise sent through a resonance at the same wavering pitch. The
 * setters store clamped atomic targets; a render call reads them once and glides towards them
 * sample by sample. Prepare comes first, as it sets the glides and the wobble's step from the
 * rate. Phases, wobble and filter state carry over between blocks, so the sound runs on without a
 * jump.
 */
#include "sound/SquealSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float kGlideSeconds = 0.04f;
constexpr float kResonance = 9.0f;
constexpr float kVibratoHz = 7.0f;
constexpr float kVibratoDepth = 0.015f;
constexpr float kWobbleHz = 3.0f;
constexpr float kWobbleDepth = 0.25f;  // of the low-passed noise, about 1% of the pitch
constexpr float kToneWeight = 0.6f;
constexpr float kNoiseWeight = 2.5f;

// Counted from the start of each block, so sample 0 retunes: prepare leaves the resonance untuned.
constexpr std::size_t kRetuneEvery = 8;
constexpr float kSilent = 1e-6f;

// Clamping alone would let NaN through. Infinity takes the fallback too, so an infinite pitch
// becomes 600 Hz, not 1400.
float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

void SquealSynth::setLevel(float level) {
    level_.store(std::clamp(finiteOr(level, 0.0f), 0.0f, 1.0f), std::memory_order_relaxed);
}

void SquealSynth::setPitchHz(float hz) {
    pitchHz_.store(std::clamp(finiteOr(hz, kMinHz), kMinHz, kMaxHz), std::memory_order_relaxed);
}

void SquealSynth::prepare(int sampleRate) {
    rate_ = std::max(sampleRate, 1);
    levelGlide_.prepare(kGlideSeconds, rate_);
    pitchGlide_.prepare(kGlideSeconds, rate_);
    levelGlide_.jump(level_.load(std::memory_order_relaxed));
    pitchGlide_.jump(pitchHz_.load(std::memory_order_relaxed));
    // The share of the gap a one-pole low-pass closes per sample: about 0.00039 at 48000 Hz.
    wobbleStep_ = 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * kWobbleHz / static_cast<float>(rate_));
}

bool SquealSynth::render(float* out, std::size_t frames) {
    const float levelTarget = level_.load(std::memory_order_relaxed);
    const float pitchTarget = pitchHz_.load(std::memory_order_relaxed);
    // Mostly the car is not drifting: silence costs nothing.
    if (levelTarget == 0.0f && levelGlide_.value() < kSilent) {
        std::fill(out, out + frames, 0.0f);
        return true;
    }
    const float perSample = 1.0f / static_cast<float>(rate_);
    constexpr float tau = 2.0f * std::numbers::pi_v<float>;
    for (std::size_t i = 0; i < frames; ++i) {
        const float level = levelGlide_.next(levelTarget);
        const float base = pitchGlide_.next(pitchTarget);
        wobble_ += (noise_.next() - wobble_) * wobbleStep_;
        const float waver = kVibratoDepth * std::sin(tau * vibratoPhase_) + kWobbleDepth * wobble_;
        const float hz = base * (1.0f + waver);
        vibratoPhase_ += kVibratoHz * perSample;
        vibratoPhase_ -= std::floor(vibratoPhase_);

        const float tone = std::sin(tau * phase_) + 0.2f * std::sin(2.0f * tau * phase_);
        phase_ += hz * perSample;
        // Dropping whole cycles keeps the float precise however long it plays, and neither sine
        // notices.
        phase_ -= std::floor(phase_);
        // The waver is slow next to the rate: the resonance follows it every few samples.
        if (i % kRetuneEvery == 0) resonance_.tune(hz, kResonance, rate_);
        const float hiss = resonance_.process(noise_.next()).band;
        out[i] = kGain * level * (kToneWeight * tone + kNoiseWeight * hiss);
    }
    return true;
}
