#pragma once

#include <string>
#include <vector>

namespace vehicle {

// The numbers that make the car feel the way it does: a light, playful rear-wheel-drive
// arcade car that turns in sharply, slides when asked and is hard to flip. Forces are in
// newtons, speeds in km/h, angles in degrees, rates per second.
struct VehicleTuning {
    // Chassis. The controller gives mass and centre of mass to the chassis's RigidBody.
    float mass = 900.0f;
    // Above the bottom of the chassis box; low, so the car leans little and rarely tips.
    float centerOfMassHeight = 0.1f;
    // Low, so the body slides along walls instead of sticking to them.
    float bodyFriction = 0.3f;
    float angularDamping = 0.1f;

    // Engine and brakes. The engine's pull fades to nothing at the top speed.
    float engineForce = 6500.0f;
    float topSpeedKmh = 160.0f;
    // Share of the engine on the front wheels: 0 is rear-wheel drive.
    float frontDriveShare = 0.0f;
    float reverseForce = 3500.0f;
    float reverseTopSpeedKmh = 35.0f;
    float brakeForce = 9000.0f;
    float handbrakeForce = 4000.0f;
    float rollingResistance = 600.0f;
    // Air drag in newtons per (m/s) squared.
    float drag = 0.35f;

    // Steering: full lock at a standstill, narrowing with speed; digital input is eased in.
    float maxSteerDegrees = 32.0f;
    float highSpeedSteerDegrees = 9.0f;
    float steerFadeSpeedKmh = 120.0f;
    float steerRate = 3.5f;
    float steerReturnRate = 5.0f;
    // Keys, on-screen arrows and the d-pad are all or nothing: held, they steer this share of
    // full lock and no further, so a held turn is a held drift; full lock is for analogue
    // input (the wheel, a stick, tilt) pushed to the stop.
    float digitalSteer = 0.95f;
    // While sliding, the front wheels turn this share of the slip angle toward the direction
    // of travel by themselves (0 none, 1 all), and may then go this far past full lock.
    float counterSteerAssist = 0.7f;
    float driftSteerAllowance = 8.0f;
    // The inner front wheel turns this much more than the outer one.
    float ackermann = 0.1f;

    // Wheels and suspension (stiffness and damping are per unit of chassis mass).
    float wheelRadius = 0.34f;
    float suspensionRestLength = 0.3f;
    float suspensionTravel = 0.2f;
    float suspensionStiffness = 40.0f;
    float dampingCompression = 3.2f;
    float dampingRelaxation = 5.0f;
    // How much the tyres' side forces roll the body (0 none, 1 all).
    float rollInfluence = 0.1f;

    // Grip is Bullet's friction slip: about the tyre's friction coefficient.
    float frontGrip = 1.5f;
    float rearGrip = 1.4f;
    // Rear grip while sliding and while the handbrake is on; recovers at gripRecovery per s.
    float driftRearGrip = 0.62f;
    float handbrakeRearGrip = 0.45f;
    float gripRecovery = 1.5f;
    // A slide starts with the handbrake, or with steering past driftEntrySteer above
    // driftEntrySpeedKmh, and ends once the slip angle has stayed under driftExitDegrees.
    float driftEntrySteer = 0.8f;
    float driftEntrySpeedKmh = 55.0f;
    float driftExitDegrees = 7.0f;
    // While sliding on the throttle, this share of the engine pushes along the direction of
    // travel, so a held slide costs little speed.
    float driftBoost = 0.35f;

    // Stability.
    // Newtons per (m/s) squared, pressing the car onto the road as it goes faster.
    float downforce = 1.5f;
    // Newtons per metre of difference between the suspensions of an axle.
    float antiRoll = 25000.0f;
    // Beyond this slip angle a yaw torque pulls the nose back toward the direction of travel,
    // so a slide does not become a spin.
    float maxSlipDegrees = 50.0f;
    float slipLimiterStrength = 10.0f;
    // A torque that stands the car up once it leans past uprightDegrees with two wheels or
    // fewer on the ground.
    float uprightDegrees = 25.0f;
    float uprightStrength = 8.0f;

    // Puts the default back for every value that is not a finite number, or that is negative
    // where only sizes make sense (all but centerOfMassHeight); returns the names it fixed.
    std::vector<std::string> repair();
};

}  // namespace vehicle
