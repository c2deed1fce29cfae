#pragma once

namespace vehicle {
class VehicleController;
}  // namespace vehicle

// The drift points of the current run and the length of the current drift streak, counted
// once per steered front wheel per physics step.
class DriftCounter {
public:
    static inline int Drift = 0;
    static inline int Drift_Col = 0;

    // Only inputs that lie between 0.22 and 1 either way count, so that full lock (often a
    // digital input held down) does not farm points. s: steering -1..1, g: throttle 0..1,
    // v: speed in km/h, dt: the physics step in seconds.
    static void Count(float s, float g, float v, double dt);
    // The step counts points: Count would add to the drift with these inputs.
    static bool counts(float s, float g, float v);

    // Points one wheel earns in a step of dt seconds: floor(dt x 70), 0 for a bad step.
    static int pointsFor(double dt);

    // Makes the controller call Count with its own inputs on every steered wheel.
    static void connect(vehicle::VehicleController& controller);
};
