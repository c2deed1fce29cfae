#pragma once

#include "platform/vehicle/VehicleRaycaster.h"
#include "platform/vehicle/VehicleTuning.h"

#include <glm/glm.hpp>

#include <array>
#include <memory>

class btCollisionWorld;
class btRaycastVehicle;
class btRigidBody;

namespace core {
class GameObject;
}  // namespace core

namespace vehicle {

// Bullet's raycast vehicle on a chassis body: four wheels on springs, their steering, drive,
// brakes and grip, and the forces that keep an arcade car on its wheels. Positions are in the
// chassis object's space (x left as seen from behind, y up, z forward). It is not a Bullet
// action: its owner runs update() just before each world step, so the springs' push is in
// the velocity the step integrates (as an action after the step, a car at rest would read
// g x step of upward speed). It must go before its chassis body.
class VehicleRig {
public:
    enum Wheel { FrontLeft, FrontRight, RearLeft, RearRight, kWheelCount };

    // wheelCentres: where each wheel's centre sits with the spring at its rest length.
    VehicleRig(btCollisionWorld& world, btRigidBody& chassis, const core::GameObject& chassisObject,
               const VehicleTuning& tuning, const std::array<glm::vec3, kWheelCount>& wheelCentres,
               glm::vec3 centerOfMass);
    ~VehicleRig();
    VehicleRig(const VehicleRig&) = delete;
    VehicleRig& operator=(const VehicleRig&) = delete;

    btRigidBody& chassis() const { return chassis_; }

    // Radians about the chassis's up; positive turns the wheel toward +x.
    void setSteering(int wheel, float radians);
    float steering(int wheel) const;
    // Newtons pushing the car along the wheel; the brake holds back with up to `brake`
    // newtons when there is no drive.
    void setDrive(int wheel, float engineForce, float brake, double stepSeconds);
    void setGrip(int wheel, float frictionSlip);

    bool touching(int wheel) const;
    // What the wheel's ray met in the last update.
    const VehicleRaycaster::Ground& ground(int wheel) const;
    int wheelsTouching() const;
    // The wheel's centre now, with its spring as the last step left it.
    glm::vec3 wheelCentre(int wheel) const;
    // The wheel's roll angle in radians, growing as the car drives forward.
    float wheelSpin(int wheel) const;

    // Adds a force through the centre of mass for the step about to run.
    void push(glm::vec3 force);

    glm::vec3 velocity() const;
    glm::vec3 forward() const;
    glm::vec3 up() const;

    // Casts the wheels' rays and applies the springs, drive, brakes and tyre forces, then
    // downforce, drag, anti-roll bars, the slip limiter and the upright torque, for the step
    // about to run. slipRadians: the signed angle from the heading to the velocity about up.
    void update(const VehicleTuning& tuning, float slipRadians, double stepSeconds);

private:
    void stabilize(const VehicleTuning& tuning, float slipRadians);

    btRigidBody& chassis_;
    std::unique_ptr<VehicleRaycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    glm::vec3 centerOfMass_;
    float restLength_;
};

}  // namespace vehicle
