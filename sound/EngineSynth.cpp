#include "sound/EngineSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float kMinHz = 5.0f;
constexpr float kMaxHz = 400.0f;
// Off the gas the note keeps this share of its level, and its upper partials this share.
constexpr float kIdleLevel = 0.35f;
constexpr float kIdleBrightness = 0.35f;
constexpr float kNoiseLevel = 0.22f;
// How far (RMS, a share of the pitch) and how fast the pitch wanders: combustion is never
// quite even.
constexpr float kWanderDepth = 0.004f;
constexpr float kWanderHz = 6.0f;
constexpr float kGlideSeconds = 0.02f;
constexpr std::size_t kRetuneEvery = 32;

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

void EngineSynth::setFiringHz(float hz) {
    firingHz_.store(std::clamp(finiteOr(hz, kMinHz), kMinHz, kMaxHz), std::memory_order_relaxed);
}

void EngineSynth::setLoad(float load) {
    load_.store(std::clamp(finiteOr(load, 0.0f), 0.0f, 1.0f), std::memory_order_relaxed);
}

void EngineSynth::prepare(int sampleRate) {
    rate_ = std::max(sampleRate, 1);
    hz_.prepare(kGlideSeconds, rate_);
    level_.prepare(kGlideSeconds, rate_);
    hz_.jump(firingHz_.load(std::memory_order_relaxed));
    level_.jump(load_.load(std::memory_order_relaxed));
    wanderStep_ = 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * kWanderHz / static_cast<float>(rate_));
    // Uniform noise (variance 1/3) through that one-pole keeps a variance of a / (2 - a) / 3.
    wanderScale_ = kWanderDepth / std::sqrt(wanderStep_ / (2.0f - wanderStep_) / 3.0f);
}

bool EngineSynth::render(float* out, std::size_t frames) {
    const float hzTarget = firingHz_.load(std::memory_order_relaxed);
    const float loadTarget = load_.load(std::memory_order_relaxed);
    const float toCycles = 1.0f / static_cast<float>(rate_);
    constexpr float tau = 2.0f * std::numbers::pi_v<float>;
    for (std::size_t i = 0; i < frames; ++i) {
        const float hz = hz_.next(hzTarget);
        const float load = level_.next(loadTarget);
        wander_ += (noise_.next() - wander_) * wanderStep_;
        const float pitch = hz * (1.0f + wanderScale_ * wander_);

        const float brightness = kIdleBrightness + (1.0f - kIdleBrightness) * load;
        float tone = 0.0f;
        float firing = 0.0f;
        for (std::size_t p = 0; p < kPartials.size(); ++p) {
            const Partial& part = kPartials[p];
            const float weight = part.order > 1.0f ? part.weight * brightness : part.weight;
            const float wave = std::sin(tau * phases_[p]);
            if (part.order == 1.0f) firing = wave;
            tone += weight * wave;
            phases_[p] += pitch * part.order * (1.0f + part.detune) * toCycles;
            phases_[p] -= std::floor(phases_[p]);
        }

        // The exhaust: noise through a low-pass that opens with load (retuned every few
        // samples: the load glides slowly), louder on each firing.
        if (i % kRetuneEvery == 0) exhaust_.tune(200.0f + 1800.0f * load, 0.7f, rate_);
        const float pulse = 0.55f + 0.45f * firing;
        const float hiss = exhaust_.process(noise_.next()).low * pulse * kNoiseLevel * (0.3f + 0.7f * load);

        const float level = kIdleLevel + (1.0f - kIdleLevel) * load;
        out[i] = kGain * level * (tone + hiss);
    }
    return true;
}
