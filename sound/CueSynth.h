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
    float sample(const CueDesign::Note& note, std::size_t index, float t);

    CueDesign design_;
    std::uint64_t frameCount_;
    std::uint64_t played_ = 0;
    int rate_ = 48000;
    std::array<double, CueDesign::kMaxNotes> phases_{};
    std::array<ResonantFilter, CueDesign::kMaxNotes> noiseFilters_{};
    WhiteNoise noise_{0xc0ffeeu};
};
