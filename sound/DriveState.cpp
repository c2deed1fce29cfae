/*
 * Copies the car's speeds, inputs, slip and ground contact into a snapshot returned by value,
 * which keeps no link to the car.
 */
#include "sound/DriveState.h"

#include "platform/vehicle/VehicleController.h"

DriveState DriveState::of(const vehicle::VehicleController& car) {
    DriveState s;
    s.speedKmh = car.speedKmh();
    s.forwardKmh = car.forwardSpeedKmh();
    s.throttle = car.throttleInput();
    s.brake = car.brakeInput();
    s.steering = car.steeringInput();
    s.slipDegrees = car.slipAngleDegrees();
    s.grounded = car.grounded();
    s.wheelsOffRoad = car.wheelsOffRoad();
    return s;
}
