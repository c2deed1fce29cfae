#pragma once

#include "platform/audio/Synth.h"
#include "sound/ControlGlide.h"
#include "sound/ResonantFilter.h"
#include "sound/WhiteNoise.h"

#include <atomic>

// Tyres on grass, snow or gravel: noise kept to about 40..150 Hz, swelling and falling with
// the bumps several times a second. Its level (0..1) is set by the main thread and glided per
// sample; at level 0 it is silent.
class RumbleSynth : public audio::Synth {
public:
    static constexpr float kLowHz = 40.0f;
    static constexpr float kHighHz = 150.0f;
    // At level 1 an RMS of about 0.05 in each channel from a centred source at volume 1.
    static constexpr float kGain = 3.2f;

    void setLevel(float level);

    void prepare(int sampleRate) override;
    bool render(float* out, std::size_t frames) override;

private:
    std::atomic<float> level_{0.0f};

    int rate_ = 48000;
    ControlGlide levelGlide_;
    WhiteNoise noise_{0x7a11u};
    ResonantFilter lowCut_;
    ResonantFilter highCut_;
    ResonantFilter bumps_;
};
