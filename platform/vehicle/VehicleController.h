#pragma once

#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"
#include "platform/physics/BodyListener.h"
#include "platform/vehicle/VehicleTuning.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace core {
class GameObject;
}  // namespace core

namespace physics {
class PhysicsWorld;
}  // namespace physics

namespace ui {
class Button;
class Slider;
}  // namespace ui

namespace vehicle {

class VehicleRig;

// Drives a car: the object's RigidBody (with its BoxCollider) is the chassis, and four wheels
// on springs carry it. Each fixed step the controller reads the driver (setInput, or else the
// player's keys, game pad and on-screen controls in the mode of VehicleSettings), eases the
// steering, steers the front wheels, drives the rear ones and manages grip so the car slides
// when asked and can be held in a slide with counter-steer and throttle.
//
// Steering is as the player sees it from behind: positive turns right on screen, which is
// toward the chassis's -x (the renderer shows +x on the left of the picture).
//
// Wheels: `wheelPositions` (front left, front right, rear left, rear right, where each wheel's
// centre sits in the chassis's space with its spring at rest), or else the positions of the
// children "WheelFL", "WheelFR", "WheelRL", "WheelRR", or else the corners of the chassis box.
// Those children, when present, are steered, rolled and moved with their springs each frame.
class VehicleController : public core::ScriptOf<VehicleController>, public physics::BodyListener {
public:
    static constexpr std::string_view kClassName = "VehicleController";
    enum Wheel { FrontLeft, FrontRight, RearLeft, RearRight };

    // Called once per steered front wheel per physics step, front left then front right, right
    // after that wheel's steering angle was applied, during the controller's fixed step. A
    // public field, so each car has its own; a copy of the car keeps it. Not called while the
    // car is hidden or has no chassis body.
    using DriftCounter = std::function<void(const VehicleController&, double stepSeconds)>;
    DriftCounter driftCounter;

    VehicleTuning tuning;
    std::vector<glm::vec3> wheelPositions;

    // On-screen controls. The steering wheel is a slider from full left to full right that
    // springs back to the middle when let go, read in its mode; buttons count while a pointer
    // holds them and they are shown: the pedals in every mode, the arrows in the buttons mode
    // and in the tilt mode of a device without a tilt sensor. Keys, the d-pad and the arrows
    // steer at most tuning.digitalSteer of full lock.
    core::Ref<ui::Slider> steeringWheel;
    core::Ref<ui::Button> leftButton;
    core::Ref<ui::Button> rightButton;
    core::Ref<ui::Button> gasButton;
    core::Ref<ui::Button> brakeButton;
    core::Ref<ui::Button> handbrakeButton;

    VehicleController();
    VehicleController(const VehicleController& other);
    VehicleController& operator=(const VehicleController&) = delete;
    ~VehicleController() override;

    // The driver for bots and automation: steer -1..1, throttle and brake 0..1. Holding the
    // brake at a standstill reverses. Overrides the player until clearInput.
    void setInput(float steer, float throttle, float brake, bool handbrake);
    void clearInput();
    bool inputOverridden() const { return override_; }

    // The eased steering actually used, -1..1.
    float steeringInput() const { return steer_; }
    float throttleInput() const { return throttle_; }
    float brakeInput() const { return brake_; }
    bool handbrakeInput() const { return handbrake_; }

    // The chassis's speed, whatever its direction.
    float speedKmh() const;
    // Along the heading; below zero when reversing.
    float forwardSpeedKmh() const;
    // From the heading to the direction of travel, degrees, positive toward the right.
    float slipAngleDegrees() const;
    bool drifting() const { return drifting_; }
    // The physics step in seconds.
    double stepLength() const;
    // At least one wheel touches the ground.
    bool grounded() const;
    int wheelsOnGround() const;
    // Of those, the wheels on ground marked off-road (physics::Surface) and the others.
    int wheelsOffRoad() const;
    int wheelsOnRoad() const { return wheelsOnGround() - wheelsOffRoad(); }
    // During the drift counter: the front wheel just steered (FrontLeft or FrontRight); -1 otherwise.
    int steeredWheel() const { return steeredWheel_; }
    // Degrees, positive toward the right as seen from behind.
    float wheelSteeringDegrees(int wheel) const;
    // The wheels are on the chassis body.
    bool ready() const { return rig_ != nullptr; }

    void bodyAdded(physics::PhysicsWorld& world, btRigidBody& body) override;
    void beforeStep(physics::PhysicsWorld& world, btRigidBody& body, double stepSeconds) override;
    void bodyRemoving(physics::PhysicsWorld& world, btRigidBody& body) override;
    void worldClosing(physics::PhysicsWorld& world) override;

protected:
    void onStart() override;
    void onFixedUpdate() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    struct DriverInput {
        float steer = 0.0f;
        float throttle = 0.0f;
        float brake = 0.0f;
        bool handbrake = false;
    };

    void checkTuning();
    void attach();
    void detach();
    void prepareChassis();
    glm::vec3 centerOfMass() const;
    void findWheels();
    DriverInput readPlayer();
    float readSteeringWheel(double stepSeconds);
    float slipRadians() const;
    void updateDrift(float speedKmh, float slipDegrees, double stepSeconds);
    void steer(float speedKmh, float slipDegrees, double stepSeconds);
    void drive(float forwardKmh, double stepSeconds);
    void surfaceDrag(double stepSeconds);

    physics::PhysicsWorld* world_ = nullptr;
    std::unique_ptr<VehicleRig> rig_;

    bool wheelsFound_ = false;
    std::array<glm::vec3, 4> wheelCentres_{};
    std::array<core::Ref<core::GameObject>, 4> wheelObjects_;
    std::array<glm::quat, 4> wheelRotations_{};

    bool override_ = false;
    DriverInput overrideInput_;
    float steer_ = 0.0f;
    float throttle_ = 0.0f;
    float brake_ = 0.0f;
    bool handbrake_ = false;
    float rearGrip_ = 0.0f;
    bool drifting_ = false;
    float calm_ = 0.0f;
    float standstill_ = 0.0f;
    bool reversing_ = false;
    int steeredWheel_ = -1;
    bool warned_ = false;
};

}  // namespace vehicle
