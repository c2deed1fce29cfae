#pragma once

#include <cstdint>

// Cheap white noise in -1..1 from a xorshift generator: the same seed gives the same sound,
// so renders are repeatable, and it never allocates (it runs on the audio side).
class WhiteNoise {
public:
    explicit WhiteNoise(std::uint32_t seed = 0x9e3779b9u) : state_(seed ? seed : 1u) {}

    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) * (2.0f / 4294967296.0f) - 1.0f;
    }

private:
    std::uint32_t state_;
};
