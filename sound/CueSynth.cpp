/*
 * Renders a cue sample by sample as the sum of its notes, each with its own running phase, pitch
 * and decay. prepare has to run before render, because it works out the cue's length in frames and
 * the per-sample factors for the actual rate. A frame counter carried from one render call to the
 * next gives the current time and decides when the cue is over.
 */
#include "sound/CueSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Each note fades out over its last few milliseconds, so its end never clicks.
constexpr float kRelease = 0.008f;

}  // namespace

CueSynth::CueSynth(const CueDesign& design) : design_(design) {}

void CueSynth::prepare(int sampleRate) {
    rate_ = std::max(sampleRate, 1);
    const auto rate = static_cast<float>(rate_);
    frameCount_ = static_cast<std::uint64_t>(std::ceil(design_.seconds() * rate));
    for (int i = 0; i < design_.count; ++i) {
        const CueDesign::Note& note = design_.notes[static_cast<std::size_t>(i)];
        Voice& v = voices_[static_cast<std::size_t>(i)];
        v.hz = note.fromHz;
        // Exponential glide: the same musical interval each moment.
        if (note.fromHz > 0.0f && note.toHz > 0.0f && note.length > 0.0f)
            v.glide = std::pow(note.toHz / note.fromHz, 1.0f / (note.length * rate));
        v.decay = std::exp(-note.decay / rate);
        v.noiseFilter.tune(note.noiseHz, 0.7f, rate_);
    }
}

float CueSynth::sample(const CueDesign::Note& note, Voice& voice, float t) {
    const float local = t - note.start;
    // Leaving before the voice is touched holds its decay and glide at their starting values until
    // the note begins.
    if (local < 0.0f || local >= note.length) return 0.0f;
    // Attack ramp times decay times release ramp; the floor under the attack avoids a division by
    // zero.
    const float envelope = std::min(1.0f, local / std::max(note.attack, 1e-4f)) * voice.decayed *
                           std::min(1.0f, (note.length - local) / kRelease);
    voice.decayed *= voice.decay;
    float v = 0.0f;
    if (note.tone > 0.0f) {
        constexpr float tau = 2.0f * std::numbers::pi_v<float>;
        const float p = voice.phase;
        v += note.tone * ((1.0f - note.bright) * std::sin(tau * p) +
                          note.bright * (0.6f * std::sin(2.0f * tau * p) + 0.4f * std::sin(3.0f * tau * p)));
        voice.phase += voice.hz / static_cast<float>(rate_);
        // Whole cycles do not change the sines, and dropping them keeps the phase small enough for
        // float precision.
        voice.phase -= std::floor(voice.phase);
        voice.hz *= voice.glide;
    }
    if (note.noise > 0.0f) v += note.noise * voice.noiseFilter.process(noise_.next()).low;
    return envelope * v;
}

bool CueSynth::render(float* out, std::size_t frames) {
    for (std::size_t i = 0; i < frames; ++i) {
        float v = 0.0f;
        if (played_ < frameCount_) {
            const float t = static_cast<float>(played_) / static_cast<float>(rate_);
            for (int n = 0; n < design_.count; ++n) {
                const auto index = static_cast<std::size_t>(n);
                v += sample(design_.notes[index], voices_[index], t);
            }
            ++played_;
        }
        // Frames past the end are written as zeros, so the whole buffer is filled even when the
        // cue stops partway.
        out[i] = v;
    }
    return played_ < frameCount_;
}
