#pragma once

#include <algorithm>
#include <cmath>

// A control value that the audio side moves toward its target a little every sample, so a
// pitch or a level set once a frame changes without steps (no zipper noise).
class ControlGlide {
public:
    void prepare(float seconds, int sampleRate) {
        const float samples = std::max(seconds * static_cast<float>(std::max(sampleRate, 1)), 1.0f);
        step_ = 1.0f - std::exp(-1.0f / samples);
    }
    void jump(float value) { value_ = value; }
    float next(float target) {
        value_ += (target - value_) * step_;
        return value_;
    }
    float value() const { return value_; }

private:
    float value_ = 0.0f;
    float step_ = 1.0f;
};
