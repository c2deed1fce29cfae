#include "game/DriftCounter.h"

#include "platform/vehicle/VehicleController.h"

#include <cmath>
#include <limits>

namespace {

constexpr float kBand = 0.22f;
constexpr float kMinSpeedKmh = 20.0f;
constexpr double kPointsPerSecond = 70.0;

// Points accumulate for as long as the app runs; they stop at the top instead of wrapping.
int saturatingAdd(int a, int b) {
    if (b > 0 && a > std::numeric_limits<int>::max() - b) return std::numeric_limits<int>::max();
    return a + b;
}

// A step with no steering, no throttle or too little speed neither counts nor ends a streak.
bool considered(float s, float g, float v) {
    if (std::isnan(s) || std::isnan(g) || std::isnan(v)) return false;
    return s != 0.0f && g != 0.0f && v > kMinSpeedKmh;
}

bool inBand(float s) { return (kBand < s && s < 1.0f) || (-1.0f < s && s < -kBand); }

}  // namespace

int DriftCounter::pointsFor(double dt) {
    // The controller clamps its step to 0.002..0.05 s; anything else here is a bad value and
    // must not become a negative or undefined count.
    if (!(dt > 0.0) || !std::isfinite(dt) || dt > 1.0) return 0;
    return static_cast<int>(std::floor(dt * kPointsPerSecond));
}

bool DriftCounter::counts(float s, float g, float v) { return considered(s, g, v) && inBand(s); }

void DriftCounter::Count(float s, float g, float v, double dt) {
    if (!considered(s, g, v)) return;
    if (inBand(s)) {
        const int p = pointsFor(dt);
        Drift = saturatingAdd(Drift, p);
        Drift_Col = saturatingAdd(Drift_Col, p);
    } else {
        Drift_Col = 0;
    }
}

void DriftCounter::connect(vehicle::VehicleController& controller) {
    controller.driftCounter = [](const vehicle::VehicleController& c, double stepSeconds) {
        Count(c.steeringInput(), c.throttleInput(), c.speedKmh(), stepSeconds);
    };
}
