#include "sound/CueSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Each note fades out over its last few milliseconds, so its end never clicks.
constexpr float kRelease = 0.008f;

}  // namespace

CueSynth::CueSynth(const CueDesign& design) : design_(design), frameCount_(0) {}

void CueSynth::prepare(int sampleRate) {
    rate_ = std::max(sampleRate, 1);
    frameCount_ = static_cast<std::uint64_t>(std::ceil(design_.seconds() * static_cast<float>(rate_)));
    for (int i = 0; i < design_.count; ++i) {
        const auto n = static_cast<std::size_t>(i);
        noiseFilters_[n].tune(design_.notes[n].noiseHz, 0.7f, rate_);
    }
}

float CueSynth::sample(const CueDesign::Note& note, std::size_t index, float t) {
    const float local = t - note.start;
    if (local < 0.0f || local >= note.length) return 0.0f;
    const float envelope = std::min(1.0f, local / std::max(note.attack, 1e-4f)) * std::exp(-note.decay * local) *
                           std::min(1.0f, (note.length - local) / kRelease);
    float v = 0.0f;
    if (note.tone > 0.0f) {
        constexpr double tau = 2.0 * std::numbers::pi;
        const double p = phases_[index];
        v += note.tone *
             static_cast<float>((1.0 - note.bright) * std::sin(tau * p) +
                                note.bright * (0.6 * std::sin(2.0 * tau * p) + 0.4 * std::sin(3.0 * tau * p)));
        // Exponential glide: the same musical interval each moment.
        const float u = local / note.length;
        const float hz = note.fromHz * std::pow(note.toHz / note.fromHz, u);
        phases_[index] = p + static_cast<double>(hz) / rate_;
        phases_[index] -= std::floor(phases_[index]);
    }
    if (note.noise > 0.0f) v += note.noise * noiseFilters_[index].process(noise_.next()).low;
    return envelope * v;
}

bool CueSynth::render(float* out, std::size_t frames) {
    for (std::size_t i = 0; i < frames; ++i) {
        float v = 0.0f;
        if (played_ < frameCount_) {
            const float t = static_cast<float>(played_) / static_cast<float>(rate_);
            for (int n = 0; n < design_.count; ++n) {
                const auto index = static_cast<std::size_t>(n);
                v += sample(design_.notes[index], index, t);
            }
            ++played_;
        }
        out[i] = v;
    }
    return played_ < frameCount_;
}
