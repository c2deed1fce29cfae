#pragma once

// A state-variable filter (the trapezoidal form, stable up to near half the rate): one input
// sample gives its low-, band- and high-passed forms at once. The band output is scaled to a
// gain of 1 at the centre whatever the resonance. Retuning every sample is fine.
class ResonantFilter {
public:
    struct Out {
        float low = 0.0f;
        float band = 0.0f;
        float high = 0.0f;
    };

    // hz is kept below 0.45 x the rate; q of 0.5 and up (0.707 is flat).
    void tune(float hz, float q, int sampleRate);
    Out process(float in);
    void reset();

private:
    float g_ = 0.0f;
    float k_ = 1.414f;
    float a1_ = 0.0f, a2_ = 0.0f, a3_ = 0.0f;
    float ic1_ = 0.0f, ic2_ = 0.0f;
};
