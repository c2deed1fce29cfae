#pragma once

#include "platform/audio/Synth.h"
#include "sound/ControlGlide.h"
#include "sound/ResonantFilter.h"
#include "sound/WhiteNoise.h"

#include <array>
#include <atomic>

// The engine's note: partials on the cylinders' firing frequency, each slightly detuned and
// all wavering a little together, over exhaust noise that pulses with the firing. Harder work
// (load) makes it louder and brighter; off the gas it drops back. The firing frequency itself
// is the strongest partial. Frequency and load are set by the main thread and glided per
// sample.
class EngineSynth : public audio::Synth {
public:
    struct Partial {
        float order;   // times the firing frequency
        float weight;  // at full load
        float detune;  // a fixed fraction off the exact order
    };
    static constexpr std::array<Partial, 6> kPartials{{{0.5f, 0.22f, 0.0f},
                                                       {1.0f, 1.0f, 0.0f},
                                                       {2.0f, 0.45f, 0.003f},
                                                       {3.0f, 0.28f, -0.004f},
                                                       {4.0f, 0.16f, 0.005f},
                                                       {6.0f, 0.08f, -0.006f}}};
    // Overall level: at full load an RMS of about 0.065 in each channel of the mix from a
    // centred source at volume 1 (which gives each channel 0.707 of it), well under music.
    static constexpr float kGain = 0.11f;

    void setFiringHz(float hz);
    void setLoad(float load);

    void prepare(int sampleRate) override;
    bool render(float* out, std::size_t frames) override;

private:
    std::atomic<float> firingHz_{30.0f};
    std::atomic<float> load_{0.0f};

    int rate_ = 48000;
    ControlGlide hz_;
    ControlGlide level_;
    std::array<float, kPartials.size()> phases_{};  // cycles, 0..1
    WhiteNoise noise_{0x1234567u};
    ResonantFilter exhaust_;
    float wander_ = 0.0f;  // slow random drift of the pitch
    float wanderStep_ = 0.0f;
    float wanderScale_ = 0.0f;
};
