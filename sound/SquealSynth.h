#pragma once

#include "platform/audio/Synth.h"
#include "sound/ControlGlide.h"
#include "sound/ResonantFilter.h"
#include "sound/WhiteNoise.h"

#include <atomic>

// Tyres sliding on tarmac: noise through a narrow resonance plus a tone at its centre that
// wavers, as rubber stuck and let go a few times a second does. Its level (0..1) and pitch
// (600..1400 Hz) are set by the main thread and glided per sample; at level 0 it is silent.
class SquealSynth : public audio::Synth {
public:
    static constexpr float kMinHz = 600.0f;
    static constexpr float kMaxHz = 1400.0f;
    // At level 1 an RMS of about 0.05 in each channel from a centred source at volume 1.
    static constexpr float kGain = 0.156f;

    void setLevel(float level);
    void setPitchHz(float hz);

    void prepare(int sampleRate) override;
    bool render(float* out, std::size_t frames) override;

private:
    std::atomic<float> level_{0.0f};
    std::atomic<float> pitchHz_{kMinHz};

    int rate_ = 48000;
    ControlGlide levelGlide_;
    ControlGlide pitchGlide_;
    WhiteNoise noise_{0x51ea1u};
    ResonantFilter resonance_;
    float phase_ = 0.0f;  // cycles, 0..1
    float vibratoPhase_ = 0.0f;
    float wobble_ = 0.0f;  // slow random part of the waver
    float wobbleStep_ = 0.0f;
};
