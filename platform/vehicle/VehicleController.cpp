/*
 * Drives a four-wheeled car on a Bullet rigid body from the player's controls or from scripted
 * input. On each fixed step onFixedUpdate settles the input, then the drift state, then the
 * steering, then the drive forces and grip; the later stages read the drift state, so that order
 * matters. The physics world calls back through bodyAdded, bodyRemoving and worldClosing, which
 * create and drop the rig, and through beforeStep, which updates the rig and adds extra pushes.
 * Code that touches rig_ must therefore cope with it being null between bodies. onUpdate only
 * copies the rig's wheel poses to the wheel objects.
 */
#include "platform/vehicle/VehicleController.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ScriptGuard.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/vehicle/VehicleRig.h"
#include "platform/vehicle/VehicleSettings.h"

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace vehicle {

namespace {

// Metres per second to km/h: 10 m/s reads as 36.
constexpr float kKmh = 3.6f;
constexpr float kPadDeadZone = 0.12f;
// Below this speed the direction of travel is too noisy to call a slip.
constexpr float kSlipMinSpeed = 1.5f;
// The position in this list is the wheel index used throughout: front left, front right, rear
// left, rear right.
constexpr const char* kWheelNames[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};

// Lands exactly on the target instead of overshooting: with a step of 0.2, 0.5 goes to 0.7 on its
// way to 1, and 0.9 goes straight to 1.
float moveTowards(float value, float target, float step) {
    if (std::abs(target - value) <= step) return target;
    return value + std::copysign(step, target - value);
}

// std::clamp would let a NaN through, so anything not finite counts as no input.
float unit(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
float signedUnit(float v) { return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f; }

// Outside the dead zone, rescaled so the stick still reaches full lock.
float deadZoned(float v, float zone) {
    if (!std::isfinite(v) || std::abs(v) <= zone) return 0.0f;
    // With a zone of 0.12, a stick at 0.56 gives (0.56 - 0.12) / 0.88 = 0.5, and a stick at 1
    // still gives 1.
    return std::copysign((std::abs(v) - zone) / (1.0f - zone), v);
}

// A button that is unset, disabled, not interactable or hidden counts as released, even if it
// still reports a press.
bool held(const core::Ref<ui::Button>& ref) {
    const ui::Button* b = ref.get();
    return b && b->enabled() && b->interactable && b->gameObject().activeInHierarchy() && b->isPressed();
}

// Engine pull left at this share of the top speed.
float pull(float speedKmh, float topKmh) {
    // Written as a negation so that a NaN top speed also gives no pull.
    if (!(topKmh > 1.0f)) return 0.0f;
    // Rolling against the drive gives a negative speed, which clamps to 0 and so gets full pull.
    // Half the top speed leaves 1 - 0.25 = 0.75, and the top speed or more leaves nothing.
    const float s = std::clamp(speedKmh / topKmh, 0.0f, 1.0f);
    return 1.0f - s * s;
}

}  // namespace

VehicleController::VehicleController() = default;

// Copies the setup only. The rig, the world, the input override and the drift state are not
// listed, so a copy starts with their defaults and gets a rig of its own when its body is added.
VehicleController::VehicleController(const VehicleController& other)
    : core::ScriptOf<VehicleController>(other),
      physics::BodyListener(other),
      driftCounter(other.driftCounter),
      tuning(other.tuning),
      wheelPositions(other.wheelPositions),
      steeringWheel(other.steeringWheel),
      leftButton(other.leftButton),
      rightButton(other.rightButton),
      gasButton(other.gasButton),
      brakeButton(other.brakeButton),
      handbrakeButton(other.handbrakeButton) {}

// The world holds this object as a listener, so it has to be taken off the list before it goes
// away. After an earlier detach this does nothing more.
VehicleController::~VehicleController() { detach(); }

// Replaces the player's input entirely until clearInput: readPlayer is not called meanwhile. The
// steering still turns at the tuned rates, because onFixedUpdate eases toward it.
void VehicleController::setInput(float steer, float throttle, float brake, bool handbrake) {
    override_ = true;
    overrideInput_ = DriverInput{signedUnit(steer), unit(throttle), unit(brake), handbrake};
}

void VehicleController::clearInput() {
    override_ = false;
    overrideInput_ = DriverInput{};
}

double VehicleController::stepLength() const { return time().fixedDelta(); }

// Total speed in any direction, so a sideways slide or a fall counts too. Without a rig it falls
// back to the RigidBody.
float VehicleController::speedKmh() const {
    if (rig_) return glm::length(rig_->velocity()) * kKmh;
    const auto* rb = gameObject().getComponent<physics::RigidBody>();
    return rb ? glm::length(rb->velocity()) * kKmh : 0.0f;
}

// Only the part along the nose, so it is negative when rolling backwards; drive relies on that
// sign for reversing.
float VehicleController::forwardSpeedKmh() const {
    if (rig_) return glm::dot(rig_->velocity(), rig_->forward()) * kKmh;
    const auto* rb = gameObject().getComponent<physics::RigidBody>();
    return rb ? glm::dot(rb->velocity(), gameObject().transform().forward()) * kKmh : 0.0f;
}

// Signed angle from the nose to the direction of travel, positive toward the car's left. It is 0
// without a rig and at low speed.
float VehicleController::slipRadians() const {
    if (!rig_) return 0.0f;
    const glm::vec3 up = rig_->up();
    glm::vec3 v = rig_->velocity();
    glm::vec3 f = rig_->forward();
    // Takes out the part along the car's own up axis, so bouncing on the suspension does not read
    // as sliding.
    v -= up * glm::dot(v, up);
    f -= up * glm::dot(f, up);
    if (glm::length(v) < kSlipMinSpeed || glm::length(f) < 1e-3f) return 0.0f;
    // Reversing is measured against the tail, so backing up is no slide.
    if (glm::dot(v, f) < 0.0f && !drifting_) f = -f;
    // Both lengths scale the two arguments alike, so nothing needs normalising. During a drift the
    // nose is not flipped above, so a spin past 90 degrees keeps reading as a large slip rather
    // than as reversing.
    return std::atan2(glm::dot(glm::cross(f, v), up), glm::dot(f, v));
}

float VehicleController::slipAngleDegrees() const {
    // Right is toward -x, which is a negative turn about up.
    return -glm::degrees(slipRadians());
}

bool VehicleController::grounded() const { return wheelsOnGround() > 0; }

int VehicleController::wheelsOnGround() const { return rig_ ? rig_->wheelsTouching() : 0; }

// A wheel in the air is not counted, whatever ground it last stood on.
int VehicleController::wheelsOffRoad() const {
    if (!rig_) return 0;
    int n = 0;
    for (int w = 0; w < 4; ++w) n += rig_->touching(w) && rig_->ground(w).offRoad ? 1 : 0;
    return n;
}

// The rig's angles are radians and positive to the left; callers get degrees, positive to the
// right.
float VehicleController::wheelSteeringDegrees(int wheel) const {
    return rig_ ? -glm::degrees(rig_->steering(wheel)) : 0.0f;
}

// Does nothing once a world is known. onFixedUpdate calls it again each step, so a world that
// appears later, or after worldClosing, is still picked up; warned_ keeps the error from repeating
// every step.
void VehicleController::attach() {
    if (world_) return;
    world_ = engine().service<physics::PhysicsWorld>();
    if (!world_) {
        if (!warned_) core::Log::error("VEHICLE", "'" + gameObject().name() + "' has no physics world to drive in");
        warned_ = true;
        return;
    }
    world_->addBodyListener(gameObject(), *this);
}

// The rig is built on the world's Bullet objects, so it goes first. Repeated calls are harmless,
// since both pointers are null afterwards.
void VehicleController::detach() {
    rig_.reset();
    if (world_) world_->removeBodyListener(*this);
    world_ = nullptr;
}

// In the object's local space, centerOfMassHeight is measured up from the bottom of the chassis
// box: a box centred at y 0.5 and 0.6 tall, with a height of 0.3, gives 0.5 - 0.3 + 0.3 = 0.5.
// Without a box it is measured from the object's origin.
glm::vec3 VehicleController::centerOfMass() const {
    const auto* box = gameObject().getComponent<physics::BoxCollider>();
    if (!box) return glm::vec3(0.0f, tuning.centerOfMassHeight, 0.0f);
    return glm::vec3(box->center.x, box->center.y - std::abs(box->size.y) * 0.5f + tuning.centerOfMassHeight,
                     box->center.z);
}

void VehicleController::prepareChassis() {
    auto* rb = gameObject().getComponent<physics::RigidBody>();
    if (!rb || !gameObject().getComponent<physics::Collider>()) {
        core::Log::error("VEHICLE", "'" + gameObject().name() +
                                        "' needs a RigidBody and a BoxCollider for its chassis; it will not drive");
        warned_ = true;
        return;
    }
    // A body built before this start has the wrong mass; built from now on, it has ours.
    const bool built = rb->bulletBody() != nullptr;
    // surfaceDrag applies the same test and fallback, so its forces match the mass the body was
    // given; change both together.
    rb->mass = std::isfinite(tuning.mass) && tuning.mass > 1.0f ? tuning.mass : 900.0f;
    rb->kinematic = false;
    rb->friction = tuning.bodyFriction;
    rb->angularDamping = tuning.angularDamping;
    rb->centerOfMass = centerOfMass();
    rearGrip_ = tuning.rearGrip;
    attach();
    // Must stay last: the rebuilt body needs the values set above, and the listener has to be
    // registered by then.
    if (world_ && built) world_->rebuild(gameObject());
}

// Runs once per car, not once per body. After the first frames onUpdate has moved the wheel
// objects, so searching again would take their driven poses for their rest poses. The centres come
// from wheelPositions if there are four, else from the wheel children if all four exist, else from
// the chassis box.
void VehicleController::findWheels() {
    if (wheelsFound_) return;
    wheelsFound_ = true;
    const core::GameObject& car = gameObject();
    for (int w = 0; w < 4; ++w) {
        if (core::GameObject* child = car.findChild(kWheelNames[w])) {
            wheelObjects_[w] = *child;
            // Kept because onUpdate overwrites the local rotation and has to put the model's own
            // orientation back in each time.
            wheelRotations_[w] = child->transform().localRotation();
        }
    }
    const bool children =
        std::all_of(wheelObjects_.begin(), wheelObjects_.end(), [](const auto& r) { return bool(r); });
    if (wheelPositions.size() == 4) {
        // Wheel objects found above are still animated; only their authored positions give way to
        // these.
        std::copy(wheelPositions.begin(), wheelPositions.end(), wheelCentres_.begin());
        return;
    }
    if (!wheelPositions.empty())
        core::Log::warning("VEHICLE", "'" + car.name() + "' has " + std::to_string(wheelPositions.size()) +
                                          " wheel positions, not 4; they are ignored");
    if (children) {
        for (int w = 0; w < 4; ++w) wheelCentres_[w] = wheelObjects_[w]->transform().localPosition();
        return;
    }
    // The corners of the chassis box, tucked in by a wheel's radius.
    glm::vec3 size{1.8f, 0.6f, 4.0f};
    glm::vec3 center{0.0f};
    if (const auto* box = car.getComponent<physics::BoxCollider>()) {
        size = glm::abs(box->size);
        center = box->center;
    }
    const float r = tuning.wheelRadius;
    // With the default size and a radius of 0.3, x is 0.9 - 0.12 = 0.78 and z is 2 - 0.3 - 0.15 =
    // 1.55. The minimums keep left from right and front from rear on a tiny box, where the
    // differences could reach zero or turn negative.
    const float x = std::max(0.1f, size.x * 0.5f - r * 0.4f);
    const float z = std::max(0.2f, size.z * 0.5f - r - 0.15f);
    const float y = center.y - size.y * 0.5f;
    // Left is +x and front is +z, in the order of kWheelNames.
    wheelCentres_ = {glm::vec3(center.x + x, y, center.z + z), glm::vec3(center.x - x, y, center.z + z),
                     glm::vec3(center.x + x, y, center.z - z), glm::vec3(center.x - x, y, center.z - z)};
}

void VehicleController::bodyAdded(physics::PhysicsWorld& world, btRigidBody& body) {
    findWheels();
    const auto* rb = gameObject().getComponent<physics::RigidBody>();
    // Dropped explicitly first: make_unique would otherwise build the new rig while the old one
    // still existed.
    rig_.reset();
    rig_ = std::make_unique<VehicleRig>(world.bullet(), body, gameObject(), tuning, wheelCentres_,
                                        rb ? rb->centerOfMass : glm::vec3(0.0f));
}

// The rig was built around this body and must not outlive it.
void VehicleController::bodyRemoving(physics::PhysicsWorld&, btRigidBody&) { rig_.reset(); }

void VehicleController::worldClosing(physics::PhysicsWorld&) {
    rig_.reset();
    // Forgotten so that a later detach does not call into a closed world, and so that attach can
    // look for a new one.
    world_ = nullptr;
}

void VehicleController::beforeStep(physics::PhysicsWorld&, btRigidBody&, double stepSeconds) {
    // A disabled or hidden car keeps its rig but gets no update and no pushes.
    if (!rig_ || !enabled() || !gameObject().activeInHierarchy()) return;
    rig_->update(tuning, slipRadians(), stepSeconds);
    // A slide on the throttle keeps most of its speed: part of the engine pushes along the
    // direction of travel instead of only along the sideways-pointing nose.
    if (drifting_ && throttle_ > 0.0f && rig_->wheelsTouching() >= 2) {
        const glm::vec3 up = rig_->up();
        glm::vec3 travel = rig_->velocity();
        // Leaves only motion in the car's own plane, so the boost cannot push the car upward off a
        // bump.
        travel -= up * glm::dot(travel, up);
        const float speed = glm::length(travel);
        // The speed limit also keeps the division away from zero. At full throttle, a driftBoost
        // of 0.5 and half the top speed, the push is 0.5 * 0.75 = 0.375 of engineForce.
        if (speed > 1.0f)
            rig_->push(travel / speed *
                       (throttle_ * std::max(0.0f, tuning.driftBoost) * tuning.engineForce *
                        pull(speed * kKmh, tuning.topSpeedKmh)));
    }
    surfaceDrag(stepSeconds);
}

void VehicleController::surfaceDrag(double stepSeconds) {
    // Each wheel on a dragging surface (sand, deep snow, grass) holds back a quarter of the
    // surface's deceleration, never more than would stop the car within this step.
    glm::vec3 travel = rig_->velocity();
    const float speed = glm::length(travel);
    // Near rest there is no steady direction to push against, and the cap below divides by the
    // step length.
    if (speed < 0.2f || !(stepSeconds > 0.0)) return;
    float decel = 0.0f;
    for (int w = 0; w < 4; ++w) {
        if (!rig_->touching(w)) continue;
        const auto& g = rig_->ground(w);
        decel += 0.25f * (g.rollingDrag + g.speedDrag * speed);
    }
    if (decel <= 0.0f) return;
    // At 1 m/s and a step of 0.02 s the cap is 50 m/s², which just takes the speed to zero;
    // anything more would push the car backwards.
    decel = std::min(decel, speed / static_cast<float>(stepSeconds));
    const float mass = std::isfinite(tuning.mass) && tuning.mass > 1.0f ? tuning.mass : 900.0f;
    rig_->push(-travel / speed * (decel * mass));
}

// Called at the start and again on every fixed step, so a tuning value changed while driving is
// checked before it is used. Logs only when something was repaired.
void VehicleController::checkTuning() {
    const std::vector<std::string> fixed = tuning.repair();
    if (fixed.empty()) return;
    std::string names;
    for (const std::string& n : fixed) names += (names.empty() ? "" : ", ") + n;
    core::Log::warning("VEHICLE", "'" + gameObject().name() + "': tuning values that are not usable numbers (" + names +
                                      ") are back to their defaults");
}

void VehicleController::onStart() {
    VehicleSettings& settings = VehicleSettings::of(engine());
    double step = settings.fixedStep;
    // A step of 0.1 becomes 0.05, while NaN, zero or a negative value becomes 0.02.
    if (!std::isfinite(step) || step < 0.002 || step > 0.05) {
        // Not a time at all gets the usual step; a time that is merely too short or too long
        // gets the nearest one that keeps the car stable and the frame affordable.
        const double clamped = std::isfinite(step) && step > 0.0 ? std::clamp(step, 0.002, 0.05) : 0.02;
        core::Log::warning(
            "VEHICLE", "physics step " + std::to_string(step) + " s is out of range; using " + std::to_string(clamped));
        step = clamped;
    }
    time().setFixedDelta(step);
    // Comes before prepareChassis, which copies tuning values into the body.
    checkTuning();
    prepareChassis();
}

void VehicleController::onDestroy() { detach(); }

// Merges all devices into one input: steering sources add up, while for each pedal the strongest
// one wins.
VehicleController::DriverInput VehicleController::readPlayer() {
    const core::Input& in = engine().input();
    DriverInput d;
    // Digital steering (keys, the d-pad, the on-screen arrows) and analogue steering (a stick,
    // the on-screen wheel, tilt) add up; only analogue input reaches full lock.
    float digital = 0.0f;
    float analogue = 0.0f;
    // Left and right held together cancel out.
    if (in.isDown(core::Key::Left) || in.isDown(core::Key::A) || in.isDown(core::PadButton::DPadLeft)) digital -= 1.0f;
    if (in.isDown(core::Key::Right) || in.isDown(core::Key::D) || in.isDown(core::PadButton::DPadRight))
        digital += 1.0f;
    analogue += deadZoned(in.axis(core::PadAxis::LeftX), kPadDeadZone);
    d.throttle = std::max(
        {in.isDown(core::Key::Up) || in.isDown(core::Key::W) || in.isDown(core::PadButton::DPadUp) ? 1.0f : 0.0f,
         unit(in.axis(core::PadAxis::TriggerRight))});
    d.brake = std::max(
        {in.isDown(core::Key::Down) || in.isDown(core::Key::S) || in.isDown(core::PadButton::DPadDown) ? 1.0f : 0.0f,
         unit(in.axis(core::PadAxis::TriggerLeft))});
    d.handbrake = in.isDown(core::Key::Space) || in.isDown(core::PadButton::South);

    // The pedals count in every mode; the arrows in the buttons mode, and in the tilt mode on
    // a device with no tilt sensor, where they are the only steering on screen.
    if (held(gasButton)) d.throttle = 1.0f;
    if (held(brakeButton)) d.brake = 1.0f;
    if (held(handbrakeButton)) d.handbrake = true;
    float arrows = 0.0f;
    if (held(leftButton)) arrows -= 1.0f;
    if (held(rightButton)) arrows += 1.0f;

    const VehicleSettings& settings = VehicleSettings::of(engine());
    // The mode only chooses which on-screen or tilt steering is added; keys and the stick, read
    // above, work in every mode.
    switch (settings.mode()) {
    case ControlMode::SteeringWheel: analogue += readSteeringWheel(stepLength()); break;
    case ControlMode::Tilt: {
        if (!in.hasTiltSensor() && arrows != 0.0f) {
            // The pointer stands in for the tilt; pressing an arrow with it is no lean.
            digital += arrows;
            break;
        }
        const float range = std::max(0.05f, settings.tiltRange);
        // Kept to at most nine tenths of the range, so the division below never reaches zero.
        const float zone = std::clamp(settings.tiltDeadZone, 0.0f, range * 0.9f);
        const float off = std::isfinite(in.pointerX()) ? in.pointerX() - 0.5f : 0.0f;
        // The pointer's middle, 0.5, is straight ahead. With a range of 0.25 and a zone of 0.05, a
        // pointer at 0.65 gives (0.15 - 0.05) / 0.2 = 0.5; going past the range exceeds 1 and is
        // cut by signedUnit below.
        if (std::abs(off) > zone) analogue += std::copysign((std::abs(off) - zone) / (range - zone), off);
        break;
    }
    case ControlMode::Buttons: digital += arrows; break;
    }
    const float top = std::isfinite(tuning.digitalSteer) ? std::clamp(tuning.digitalSteer, 0.0f, 1.0f) : 1.0f;
    // Digital steering is clamped before scaling, so a key and an arrow pressed together count
    // once. With digitalSteer at 0.8, a right key plus 0.1 of stick gives 0.9.
    d.steer = signedUnit(std::clamp(digital, -1.0f, 1.0f) * top + analogue);
    return d;
}

float VehicleController::readSteeringWheel(double stepSeconds) {
    ui::Slider* wheel = steeringWheel.get();
    if (!wheel || !wheel->gameObject().activeInHierarchy()) return 0.0f;
    const float lo = wheel->minValue;
    const float hi = wheel->maxValue;
    // A slider with no usable span, or with NaN limits, steers straight ahead.
    if (!(std::abs(hi - lo) > 1e-6f)) return 0.0f;
    float n = wheel->normalizedValue();
    // Let go, the wheel springs back to the middle.
    if (!wheel->isPressed()) {
        // Four units per second: from either end it takes 0.125 s to reach the middle. The result
        // is written back to the slider, so the next step carries on from there.
        n = moveTowards(n, 0.5f, static_cast<float>(4.0 * stepSeconds));
        wheel->setValueWithoutNotify(lo + (hi - lo) * n);
    }
    return n * 2.0f - 1.0f;
}

// Handbrake above 20 km/h, or hard steering above the entry speed, starts a drift and keeps it
// alive. Otherwise it ends once the slip has stayed small for 0.3 s, or as soon as the speed is
// below 15 km/h; the gap between 15 and 20 stops the handbrake from switching it on and off around
// one speed.
void VehicleController::updateDrift(float speedKmh, float slipDegrees, double dt) {
    const bool asks = (handbrake_ && speedKmh > 20.0f) ||
                      (std::abs(steer_) >= tuning.driftEntrySteer && speedKmh >= tuning.driftEntrySpeedKmh);
    if (asks) {
        drifting_ = true;
        calm_ = 0.0f;
    } else if (drifting_) {
        // A single step with a large slip starts the calm time over.
        calm_ = std::abs(slipDegrees) < tuning.driftExitDegrees ? calm_ + static_cast<float>(dt) : 0.0f;
        if (calm_ >= 0.3f || speedKmh < 15.0f) drifting_ = false;
    }
}

void VehicleController::steer(float speedKmh, float slipDegrees, double dt) {
    const float fade = std::clamp(speedKmh / std::max(1.0f, tuning.steerFadeSpeedKmh), 0.0f, 1.0f);
    // Full lock shrinks as speed rises: from 35 degrees to 10 with a fade speed of 100 km/h, it is
    // 22.5 at 50 km/h.
    float angle = steer_ * glm::mix(tuning.maxSteerDegrees, tuning.highSpeedSteerDegrees, fade);
    // Sliding, the front wheels lean toward the direction of travel by themselves, so the
    // player's steering sets how far the car turns in the slide instead of fighting it.
    if (drifting_) {
        const float limit = tuning.maxSteerDegrees + tuning.driftSteerAllowance;
        // Angles are positive to the right, as is the slip. Steering 10 right while sliding 30 to
        // the left with an assist of 0.5 gives 10 - 15 = -5, so the wheels point slightly left,
        // into the slide.
        angle = std::clamp(angle + std::clamp(tuning.counterSteerAssist, 0.0f, 1.0f) * slipDegrees, -limit, limit);
    }
    // The inner wheel follows a tighter circle and so turns further: at 20 degrees right with
    // ackermann at 0.1, the left wheel gets 20 and the right one 22.
    const float inner = 1.0f + std::max(0.0f, tuning.ackermann);
    // Turning right, the right wheel is on the inside.
    const float degrees[2] = {angle * (angle < 0.0f ? inner : 1.0f), angle * (angle > 0.0f ? inner : 1.0f)};
    for (int w : {FrontLeft, FrontRight}) {
        rig_->setSteering(w, -glm::radians(degrees[w]));
        // Names the wheel being steered while driftCounter runs, which is once for each front
        // wheel after its angle is set; -1 afterwards means none.
        steeredWheel_ = w;
        if (driftCounter) core::ScriptGuard::run(*this, "drift counter", [&] { driftCounter(*this, dt); });
    }
    steeredWheel_ = -1;
}

void VehicleController::drive(float forwardKmh, double dt) {
    // Holding the brake at a standstill reverses; the throttle or letting go ends it.
    if (std::abs(forwardKmh) < 2.0f && brake_ > 0.1f && throttle_ < 0.05f) {
        standstill_ += static_cast<float>(dt);
    } else {
        standstill_ = 0.0f;
    }
    // Needs more than a quarter of a second of braking below 2 km/h, so an ordinary stop does not
    // turn into reversing. Once set, it lasts as the car picks up speed backwards, until the line
    // below clears it.
    if (standstill_ > 0.25f) reversing_ = true;
    if (throttle_ > 0.05f || brake_ <= 0.05f) reversing_ = false;

    float engine = 0.0f;
    float brakes = 0.0f;
    if (reversing_) {
        // The brake pedal works as the accelerator here, and the wheel brakes stay off. Backward
        // speed is negative, hence the sign change for pull.
        engine = -tuning.reverseForce * brake_ * pull(-forwardKmh, tuning.reverseTopSpeedKmh);
    } else {
        engine = tuning.engineForce * throttle_ * pull(forwardKmh, tuning.topSpeedKmh);
        brakes = tuning.brakeForce * brake_;
    }
    const bool idle = throttle_ < 0.05f && brake_ < 0.05f;
    // Rolling resistance acts only with both pedals released, shared equally among the wheels.
    const float perWheel = std::max(brakes * 0.25f, idle ? tuning.rollingResistance * 0.25f : 0.0f);
    // Stopped with nothing pressed, the brakes hold the car still.
    const float parking = idle && std::abs(forwardKmh) < 1.0f ? tuning.mass * 9.81f * 0.25f : 0.0f;
    const float front = std::clamp(tuning.frontDriveShare, 0.0f, 1.0f);
    for (int w = 0; w < 4; ++w) {
        const bool isFront = w == FrontLeft || w == FrontRight;
        // The share is split between the two wheels of an axle: an engine force of 4000 with a
        // front share of 0.4 gives 800 to each front wheel and 1200 to each rear one.
        float force = engine * (isFront ? front : 1.0f - front) * 0.5f;
        float brake = std::max(perWheel, parking);
        // The handbrake cuts the drive to the rear wheels, so the engine does not work against it.
        if (!isFront && handbrake_) {
            force = 0.0f;
            brake = std::max(brake, tuning.handbrakeForce * 0.5f);
        }
        rig_->setDrive(w, force, brake, dt);
    }

    // Sliding, the rear stays loose while the player keeps the throttle in or the wheel
    // turned hard; lifting off and straightening up gives the grip back.
    float target = tuning.rearGrip;
    if (handbrake_) {
        target = tuning.handbrakeRearGrip;
    } else if (drifting_) {
        const float loose = std::max(throttle_, std::abs(steer_) >= tuning.driftEntrySteer ? 1.0f : 0.0f);
        target = glm::mix(tuning.rearGrip, tuning.driftRearGrip, loose);
    }
    // Grip is lost at once but comes back gradually: from 0.5 to 1 at a gripRecovery of 2 takes a
    // quarter of a second.
    rearGrip_ =
        target < rearGrip_ ? target : moveTowards(rearGrip_, target, tuning.gripRecovery * static_cast<float>(dt));
    // The ground each wheel last stood on scales its grip.
    const float grips[4] = {tuning.frontGrip, tuning.frontGrip, rearGrip_, rearGrip_};
    for (int w = 0; w < 4; ++w) rig_->setGrip(w, grips[w] * (rig_->touching(w) ? rig_->ground(w).grip : 1.0f));
}

void VehicleController::onFixedUpdate() {
    attach();
    if (!world_) return;
    // rig_ is set only from bodyAdded, so the world is asked for the body before the check below.
    world_->bodyOf(gameObject());
    if (!rig_) {
        if (!warned_)
            core::Log::error(
                "VEHICLE", "'" + gameObject().name() + "' has no chassis body; it needs a RigidBody and a BoxCollider");
        warned_ = true;
        return;
    }
    checkTuning();
    const double dt = stepLength();
    const DriverInput in = override_ ? overrideInput_ : readPlayer();
    // Turning further the same way uses steerRate. Easing off or steering against the current side
    // uses steerReturnRate until the steering crosses the middle.
    const bool growing = std::abs(in.steer) > std::abs(steer_) && in.steer * steer_ >= 0.0f;
    steer_ =
        moveTowards(steer_, in.steer, (growing ? tuning.steerRate : tuning.steerReturnRate) * static_cast<float>(dt));
    throttle_ = in.throttle;
    brake_ = in.brake;
    handbrake_ = in.handbrake;

    // Speed and slip are measured once, so the drift decision and the steering work from the same
    // values.
    const float speed = speedKmh();
    const float slip = slipAngleDegrees();
    updateDrift(speed, slip, dt);
    steer(speed, slip, dt);
    drive(forwardSpeedKmh(), dt);
}

// Sets the looks only: wheel objects that were not found are skipped, and the physics does not
// depend on them here.
void VehicleController::onUpdate() {
    if (!rig_) return;
    for (int w = 0; w < 4; ++w) {
        core::GameObject* wheel = wheelObjects_[w].get();
        if (!wheel) continue;
        wheel->transform().setLocalPosition(rig_->wheelCentre(w));
        const glm::quat yaw = glm::angleAxis(rig_->steering(w), glm::vec3(0, 1, 0));
        // Whole turns are dropped, which leaves the pose the same and keeps the angle small
        // however far the car has driven.
        const float spin = std::fmod(rig_->wheelSpin(w), glm::two_pi<float>());
        const glm::quat roll = glm::angleAxis(spin, glm::vec3(1, 0, 0));
        // Read from right to left: the model's rest orientation, then the roll about the axle,
        // then the steering. Swapping roll and yaw would make a steered wheel wobble as it spins.
        wheel->transform().setLocalRotation(yaw * roll * wheelRotations_[w]);
    }
}

}  // namespace vehicle
