/*
 * Computes exp2 fog: density 0.01 at distance 100 leaves exp(-1), about 0.37, of the surface
 * colour.
 */
#include "platform/render/Environment.h"

#include <algorithm>
#include <cmath>

namespace render {

float Environment::fogVisibility(float distance) const {
    if (!fog || !std::isfinite(fogDensity) || fogDensity <= 0.0f) return 1.0f;
    const float d = fogDensity * std::max(0.0f, distance);
    return std::clamp(std::exp(-d * d), 0.0f, 1.0f);
}

}  // namespace render
