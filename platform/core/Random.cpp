/*
 * Draws integers and floats from a Mersenne Twister engine, keeping the seed beside it so that it
 * can be read back.
 */
#include "platform/core/Random.h"

namespace core {

Random& Random::shared() {
    static Random instance(std::random_device{}());
    return instance;
}

Random::Random(std::uint32_t seed) : seed_(seed), engine_(seed) {}

void Random::seed(std::uint32_t value) {
    seed_ = value;
    engine_.seed(value);
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both ends, hence the minus one: range(0, 3) draws 0, 1 or 2.
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(engine_);
}

float Random::range(float minInclusive, float maxInclusive) {
    // Written as a negation so that a NaN bound also takes this exit.
    if (!(maxInclusive > minInclusive)) return minInclusive;
    std::uniform_real_distribution<float> d(minInclusive, maxInclusive);
    const float v = d(engine_);
    return v > maxInclusive ? maxInclusive : v;
}

float Random::value() { return range(0.0f, 1.0f); }

}  // namespace core
