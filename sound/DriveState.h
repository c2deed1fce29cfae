#pragma once

namespace vehicle {
class VehicleController;
}  // namespace vehicle

// What the car's sounds read from its driving, once a frame; plain data so the sound models
// can be checked without a car.
struct DriveState {
    float speedKmh = 0.0f;
    float forwardKmh = 0.0f;
    float throttle = 0.0f;
    float brake = 0.0f;
    float steering = 0.0f;
    float slipDegrees = 0.0f;
    bool grounded = false;
    int wheelsOffRoad = 0;

    static DriveState of(const vehicle::VehicleController& car);
};
