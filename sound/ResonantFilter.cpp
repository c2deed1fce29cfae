/*
 * Turns a centre frequency and a q into coefficients, then runs samples through two integrator
 * states that carry over between calls.
 */
#include "sound/ResonantFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void ResonantFilter::tune(float hz, float q, int sampleRate) {
    const float rate = static_cast<float>(std::max(sampleRate, 1));
    // At 48000 Hz the ceiling is 21600 Hz; the tangent below would blow up at half the rate.
    const float f = std::clamp(hz, 1.0f, 0.45f * rate);
    g_ = std::tan(std::numbers::pi_v<float> * f / rate);
    k_ = 1.0f / std::max(q, 0.5f);
    a1_ = 1.0f / (1.0f + g_ * (g_ + k_));
    a2_ = g_ * a1_;
    a3_ = g_ * a2_;
}

ResonantFilter::Out ResonantFilter::process(float in) {
    const float v3 = in - ic2_;
    const float v1 = a1_ * ic1_ + a2_ * v3;
    const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0f * v1 - ic1_;
    ic2_ = 2.0f * v2 - ic2_;
    return {v2, k_ * v1, in - k_ * v1 - v2};
}

void ResonantFilter::reset() {
    ic1_ = 0.0f;
    ic2_ = 0.0f;
}
