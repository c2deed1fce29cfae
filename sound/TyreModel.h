#pragma once

struct DriveState;

// How loud and how high the tyres sound for a drive: they squeal while the drift counter counts
// the step (DriftCounter::counts) with the car's wheels on the ground, louder and higher the
// wider the slip; they rumble by the share of wheels off the road times the speed.
class TyreModel {
public:
    // A drift is heard even with next to no slip (the counter pays for it), at this level; it
    // is at its loudest and highest at kFullSlipDegrees.
    static constexpr float kDriftFloor = 0.15f;
    static constexpr float kFullSlipDegrees = 35.0f;
    // The rumble is at its loudest from this speed on.
    static constexpr float kFullRumbleKmh = 70.0f;
    static constexpr int kWheels = 4;

    static bool drifting(const DriveState& s);
    // 0..1.
    static float squealLevel(const DriveState& s);
    // SquealSynth's range, by the slip alone.
    static float squealHz(const DriveState& s);
    // 0..1.
    static float rumbleLevel(const DriveState& s);
};
