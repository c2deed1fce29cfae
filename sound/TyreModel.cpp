/*
 * Maps a drive's state to sound levels and a pitch, keeping nothing between calls; the drift test
 * gates the squeal's level but not its pitch.
 */
#include "sound/TyreModel.h"

#include "game/DriftCounter.h"
#include "sound/DriveState.h"
#include "sound/SquealSynth.h"

#include <algorithm>
#include <cmath>

namespace {

// Either direction counts: -17.5 degrees gives 0.5, which squealHz turns into 1000 Hz.
float slipShare(const DriveState& s) {
    if (!std::isfinite(s.slipDegrees)) return 0.0f;
    return std::clamp(std::abs(s.slipDegrees) / TyreModel::kFullSlipDegrees, 0.0f, 1.0f);
}

}  // namespace

bool TyreModel::drifting(const DriveState& s) {
    return s.grounded && DriftCounter::counts(s.steering, s.throttle, s.speedKmh);
}

float TyreModel::squealLevel(const DriveState& s) {
    if (!drifting(s)) return 0.0f;
    // A square root: a slide grows loud soon after it starts, then more slowly.
    return kDriftFloor + (1.0f - kDriftFloor) * std::sqrt(slipShare(s));
}

float TyreModel::squealHz(const DriveState& s) {
    return SquealSynth::kMinHz + (SquealSynth::kMaxHz - SquealSynth::kMinHz) * slipShare(s);
}

float TyreModel::rumbleLevel(const DriveState& s) {
    if (!s.grounded || !std::isfinite(s.speedKmh)) return 0.0f;
    const float share = static_cast<float>(std::clamp(s.wheelsOffRoad, 0, kWheels)) / kWheels;
    // Two wheels off at 35 km/h give 0.5 x 0.5 = 0.25; a negative speed gives 0.
    return share * std::clamp(s.speedKmh / kFullRumbleKmh, 0.0f, 1.0f);
}
