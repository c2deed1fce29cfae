#pragma once

#include <cstdint>
#include <random>

namespace core {

// The game's shared random generator; `--seed` makes a run repeatable. Main thread only.
class Random {
public:
    static Random& shared();

    explicit Random(std::uint32_t seed = 5489u);
    void seed(std::uint32_t value);
    std::uint32_t seedValue() const { return seed_; }

    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // A float in [minInclusive, maxInclusive].
    float range(float minInclusive, float maxInclusive);
    // A float in [0, 1].
    float value();

    std::mt19937& generator() { return engine_; }

private:
    std::uint32_t seed_;
    std::mt19937 engine_;
};

}  // namespace core
