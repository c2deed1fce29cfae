#pragma once

#include "platform/audio/Synth.h"
#include "sound/CueDesign.h"
#include "sound/ResonantFilter.h"
#include "sound/WhiteNoise.h"

#include <array>
#include <cstdint>

// Plays one CueDesign once: render returns false in the call that reaches its end (an empty
// design ends at once, silent).
class CueSynth : public audio::Synth {
public:
    explicit CueSynth(const CueDesign& design);

    void prepare(int sampleRate) override;
    bool render(float* out, std::size_t frames) override;

private:
    // A note as it plays: the glide and the decay are kept as per-sample factors, so a sample
    // costs a sine or two, not an exp and a pow.
    struct Voice {
        float phase = 0.0f;  // cycles, 0..1
        float hz = 0.0f;
        float glide = 1.0f;  // hz's factor per sample
        float decayed = 1.0f;
        float decay = 1.0f;  // decayed's factor per sample
        ResonantFilter noiseFilter;
    };
    float sample(const CueDesign::Note& note, Voice& voice, float t);

    CueDesign design_;
    std::uint64_t frameCount_ = 0;
    std::uint64_t played_ = 0;
    int rate_ = 48000;
    std::array<Voice, CueDesign::kMaxNotes> voices_{};
    WhiteNoise noise_{0xc0ffeeu};
};
