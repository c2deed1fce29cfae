#include "sound/EngineNote.h"

#include <algorithm>
#include <cmath>

namespace {

// How quickly the revs and the load follow their targets: the flywheel's inertia.
constexpr float kRpmSeconds = 0.07f;
constexpr float kLoadSeconds = 0.05f;
// Braking keeps some load: the engine is heard holding the car back.
constexpr float kBrakeLoad = 0.3f;
// With the clutch in during a change the engine is barely loaded.
constexpr float kShiftLoad = 0.3f;
// Below this the car is taken as standing or reversing.
constexpr float kReverseKmh = -1.0f;
// A long frame (a hitch, a window drag) is taken as this long, so nothing overshoots.
constexpr double kMaxStep = 0.1;

float clean(float v) { return std::isfinite(v) ? v : 0.0f; }

float follow(float value, float target, float dt, float seconds) {
    return value + (target - value) * (1.0f - std::exp(-dt / seconds));
}

float smoothstep(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

float EngineNote::wheelRpm(float speedKmh, int gear) {
    const int g = std::clamp(gear, 1, kGears);
    return std::abs(speedKmh) * kRpmPerKmh[static_cast<std::size_t>(g - 1)];
}

void EngineNote::chooseGear(float speedKmh, float drive) {
    if (shifting()) return;
    const float revs = wheelRpm(speedKmh, gear_);
    const float upAt = kEasyShiftUpRpm + (kShiftUpRpm - kEasyShiftUpRpm) * drive;
    int next = gear_;
    if (revs > upAt && gear_ < kGears) next = gear_ + 1;
    if (revs < kShiftDownRpm && gear_ > 1) next = gear_ - 1;
    if (next == gear_) return;
    fromGear_ = gear_;
    gear_ = next;
    shiftLeft_ = kShiftSeconds;
}

float EngineNote::targetRpm(float speedKmh, float drive) const {
    // In first gear the clutch slips below the launch revs, so the throttle revs the engine
    // before the wheels take it along.
    const float free = kIdleRpm + drive * (kLaunchRpm - kIdleRpm);
    const auto inGear = [&](int g) {
        const float revs = wheelRpm(speedKmh, g);
        return std::max(g == 1 ? free : kIdleRpm, revs);
    };
    float target = inGear(gear_);
    if (shifting()) {
        const float done = smoothstep(1.0f - shiftLeft_ / kShiftSeconds);
        target = inGear(fromGear_) + (target - inGear(fromGear_)) * done;
    }
    return std::min(target, kLimiterRpm);
}

void EngineNote::step(float forwardKmh, float throttle, float brake, double dt) {
    if (!(dt > 0.0)) return;
    const float t = static_cast<float>(std::min(dt, kMaxStep));
    const float speed = clean(forwardKmh);
    const bool reversing = speed < kReverseKmh;
    const float gas = std::clamp(clean(throttle), 0.0f, 1.0f);
    const float pedal = std::clamp(clean(brake), 0.0f, 1.0f);
    const float drive = reversing ? pedal : gas;

    if (reversing) {
        gear_ = 1;
        shiftLeft_ = 0.0f;
    } else {
        chooseGear(speed, drive);
    }
    rpm_ = follow(rpm_, targetRpm(speed, drive), t, kRpmSeconds);

    float loadTarget = reversing ? drive : std::max(drive, kBrakeLoad * pedal);
    if (shifting()) loadTarget *= kShiftLoad + (1.0f - kShiftLoad) * (1.0f - shiftLeft_ / kShiftSeconds);
    load_ = std::clamp(follow(load_, loadTarget, t, kLoadSeconds), 0.0f, 1.0f);
    shiftLeft_ = std::max(0.0f, shiftLeft_ - t);
}
