#pragma once

#include <array>

// The engine's speed and load as the car's driving asks for them: a five-speed box turns the
// forward speed into revs, the clutch lets the engine rev off the line before the wheels
// catch up, and a gear change blends the old gear's revs into the new one's. Pure and
// deterministic given the inputs and step lengths, so the sound can be checked without a car.
class EngineNote {
public:
    static constexpr int kGears = 5;
    static constexpr float kIdleRpm = 900.0f;
    // Up at these revs at full throttle, down to kEasyShiftUpRpm with the throttle off: a car
    // cruising on a light throttle runs in a tall gear. Even the easy change up leaves the
    // revs above kShiftDownRpm, so the box never hunts.
    static constexpr float kShiftUpRpm = 6500.0f;
    static constexpr float kEasyShiftUpRpm = 4300.0f;
    static constexpr float kShiftDownRpm = 2500.0f;
    // Revs the clutch lets the engine reach at full throttle before first gear has grip.
    static constexpr float kLaunchRpm = 3600.0f;
    static constexpr float kLimiterRpm = 7000.0f;
    static constexpr float kShiftSeconds = 0.18f;
    // Engine revs per km/h in each gear.
    static constexpr std::array<float, kGears> kRpmPerKmh{140.0f, 86.0f, 59.0f, 43.0f, 32.5f};
    // A four-cylinder four-stroke fires twice a turn.
    static constexpr float kFiringPerRpm = 1.0f / 30.0f;

    // One step of `dt` seconds. forwardKmh below zero reverses (first gear's ratio); then the
    // brake pedal is what drives. Values that are not numbers count as zero.
    void step(float forwardKmh, float throttle, float brake, double dt);

    float rpm() const { return rpm_; }
    // 1..kGears.
    int gear() const { return gear_; }
    bool shifting() const { return shiftLeft_ > 0.0f; }
    // 0..1: how hard the engine works.
    float load() const { return load_; }
    // The firing frequency of the cylinders, Hz.
    float firingHz() const { return rpm_ * kFiringPerRpm; }

    // The revs the box gives for this speed in a gear, before the clutch and the limiter.
    static float wheelRpm(float speedKmh, int gear);

private:
    float targetRpm(float speedKmh, float drive) const;
    void chooseGear(float speedKmh, float drive);

    float rpm_ = kIdleRpm;
    float load_ = 0.0f;
    int gear_ = 1;
    int fromGear_ = 1;
    float shiftLeft_ = 0.0f;  // seconds of the clutch blend still to go
};
