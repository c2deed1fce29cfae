/*
 * Turns tuning, steering and drive values into forces on the chassis body, through Bullet's
 * raycast vehicle and a set of arcade helpers. The per-wheel setters only store values; update()
 * then casts the rays and applies springs and tyre forces, and stabilize() follows with forces
 * that depend on the contacts and spring lengths just found. Callers give positions relative to
 * the chassis object while Bullet wants them relative to the centre of mass, so centerOfMass_ is
 * taken off on the way in and put back on the way out.
 */
#include "platform/vehicle/VehicleRig.h"

#include "platform/physics/BulletMath.h"
#include "platform/vehicle/VehicleRaycaster.h"

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>

namespace vehicle {

using physics::toBt;
using physics::toGlm;

namespace {
constexpr float kKmh = 3.6f;

bool valid(int wheel) { return wheel >= 0 && wheel < VehicleRig::kWheelCount; }
}  // namespace

VehicleRig::VehicleRig(btCollisionWorld& world, btRigidBody& chassis, const core::GameObject& chassisObject,
                       const VehicleTuning& tuning, const std::array<glm::vec3, kWheelCount>& wheelCentres,
                       glm::vec3 centerOfMass)
    : chassis_(chassis),
      raycaster_(std::make_unique<VehicleRaycaster>(world, chassisObject)),
      centerOfMass_(centerOfMass),
      restLength_(std::max(0.05f, tuning.suspensionRestLength)) {
    btRaycastVehicle::btVehicleTuning t;
    t.m_suspensionStiffness = std::max(1.0f, tuning.suspensionStiffness);
    t.m_suspensionCompression = std::max(0.0f, tuning.dampingCompression);
    t.m_suspensionDamping = std::max(0.0f, tuning.dampingRelaxation);
    // Travel can't exceed the spring's own length, and Bullet takes it in centimetres: a travel of
    // 0.5 with a rest length of 0.3 gives 30. The 0.05 floor on restLength_ keeps the clamp's
    // bounds in order.
    t.m_maxSuspensionTravelCm = std::clamp(tuning.suspensionTravel, 0.01f, restLength_) * 100.0f;
    t.m_frictionSlip = tuning.frontGrip;
    // Landings may briefly take many times the car's weight; never clip them.
    t.m_maxSuspensionForce = std::max(1.0f, tuning.mass) * 9.81f * 10.0f;
    vehicle_ = std::make_unique<btRaycastVehicle>(t, &chassis_, raycaster_.get());
    // Right, up and forward are the body's x, y and z axes; forward() and up() read the matching
    // columns.
    vehicle_->setCoordinateSystem(0, 1, 2);
    const float radius = std::max(0.05f, tuning.wheelRadius);
    for (int w = 0; w < kWheelCount; ++w) {
        const bool front = w == FrontLeft || w == FrontRight;
        // The spring hangs from a point restLength above the wheel's centre.
        const glm::vec3 connection = wheelCentres[w] - centerOfMass_ + glm::vec3(0, restLength_, 0);
        // A wheel centre at height 0.3, a centre of mass at 0.1 and a rest length of 0.4 put the
        // connection at 0.6, with the ray going down from there.
        btWheelInfo& info = vehicle_->addWheel(toBt(connection), btVector3(0, -1, 0), btVector3(-1, 0, 0), restLength_,
                                               radius, t, front);
        info.m_rollInfluence = std::clamp(tuning.rollInfluence, 0.0f, 1.0f);
        info.m_frictionSlip = front ? tuning.frontGrip : tuning.rearGrip;
    }
    // A sleeping body would not respond to the drive forces, so a parked car is kept awake.
    chassis_.setActivationState(DISABLE_DEACTIVATION);
    vehicle_->resetSuspension();
    for (int w = 0; w < kWheelCount; ++w) vehicle_->updateWheelTransform(w, false);
}

// Defined here, where btRaycastVehicle is a complete type. Members are destroyed in reverse order,
// so vehicle_ goes before the raycaster it points to.
VehicleRig::~VehicleRig() = default;

// The ray count must be reset before Bullet casts, and stabilize() must come last because it reads
// this step's contacts. A zero, negative or NaN step does nothing.
void VehicleRig::update(const VehicleTuning& tuning, float slipRadians, double stepSeconds) {
    if (!(stepSeconds > 0.0)) return;
    raycaster_->beginWheels();
    vehicle_->updateVehicle(static_cast<btScalar>(stepSeconds));
    stabilize(tuning, slipRadians);
}

void VehicleRig::setSteering(int wheel, float radians) {
    if (valid(wheel) && std::isfinite(radians)) vehicle_->setSteeringValue(radians, wheel);
}

float VehicleRig::steering(int wheel) const { return valid(wheel) ? vehicle_->getSteeringValue(wheel) : 0.0f; }

// A non-finite engine force or brake counts as none, which keeps it out of the body's velocity. A
// brake of 6000 newtons over a step of 0.02 s becomes an impulse of 120.
void VehicleRig::setDrive(int wheel, float engineForce, float brake, double stepSeconds) {
    if (!valid(wheel)) return;
    vehicle_->applyEngineForce(std::isfinite(engineForce) ? engineForce : 0.0f, wheel);
    // Bullet takes the brake as the largest impulse per step.
    const float impulse = std::isfinite(brake) ? std::max(0.0f, brake) * static_cast<float>(stepSeconds) : 0.0f;
    vehicle_->setBrake(impulse, wheel);
}

void VehicleRig::setGrip(int wheel, float frictionSlip) {
    if (valid(wheel) && std::isfinite(frictionSlip))
        vehicle_->getWheelInfo(wheel).m_frictionSlip = std::max(0.0f, frictionSlip);
}

bool VehicleRig::touching(int wheel) const {
    return valid(wheel) && vehicle_->getWheelInfo(wheel).m_raycastInfo.m_isInContact;
}

const VehicleRaycaster::Ground& VehicleRig::ground(int wheel) const { return raycaster_->ground(wheel); }

int VehicleRig::wheelsTouching() const {
    int n = 0;
    for (int w = 0; w < kWheelCount; ++w) n += touching(w) ? 1 : 0;
    return n;
}

// Undoes the constructor's shift: a connection at 0.6 plus a centre of mass at 0.1, less a spring
// squeezed to 0.32, puts the wheel's centre at 0.38.
glm::vec3 VehicleRig::wheelCentre(int wheel) const {
    if (!valid(wheel)) return glm::vec3(0.0f);
    const btWheelInfo& info = vehicle_->getWheelInfo(wheel);
    // In the air the wheel hangs at its rest length.
    const float length = info.m_raycastInfo.m_isInContact ? info.m_raycastInfo.m_suspensionLength : restLength_;
    return toGlm(info.m_chassisConnectionPointCS) + centerOfMass_ - glm::vec3(0, length, 0);
}

float VehicleRig::wheelSpin(int wheel) const { return valid(wheel) ? vehicle_->getWheelInfo(wheel).m_rotation : 0.0f; }

void VehicleRig::push(glm::vec3 force) {
    if (std::isfinite(force.x) && std::isfinite(force.y) && std::isfinite(force.z))
        chassis_.applyCentralForce(toBt(force));
}

glm::vec3 VehicleRig::velocity() const { return toGlm(chassis_.getLinearVelocity()); }

glm::vec3 VehicleRig::forward() const { return toGlm(chassis_.getWorldTransform().getBasis().getColumn(2)); }

glm::vec3 VehicleRig::up() const { return toGlm(chassis_.getWorldTransform().getBasis().getColumn(1)); }

void VehicleRig::stabilize(const VehicleTuning& tuning, float slipRadians) {
    const btVector3 v = chassis_.getLinearVelocity();
    const float speed = v.length();
    const btMatrix3x3& basis = chassis_.getWorldTransform().getBasis();
    const btVector3 up = basis.getColumn(1);
    const int touching = wheelsTouching();

    // Grows with the square of the speed: a drag of 0.5 at 20 m/s is 200 newtons. Downforce grows
    // the same way but pushes along the chassis's own down, so it presses the car onto a banked
    // road too.
    if (speed > 0.1f) chassis_.applyCentralForce(-v * (std::max(0.0f, tuning.drag) * speed));
    if (touching > 0) chassis_.applyCentralForce(-up * (std::max(0.0f, tuning.downforce) * speed * speed));

    // Anti-roll bars: push up the side whose spring is squeezed more, pull down the other.
    const float antiRoll = std::max(0.0f, tuning.antiRoll);
    for (int left : {FrontLeft, RearLeft}) {
        // Relies on each right wheel following its left one in the Wheel enum.
        const int right = left + 1;
        const btWheelInfo& l = vehicle_->getWheelInfo(left);
        const btWheelInfo& r = vehicle_->getWheelInfo(right);
        const float squeezeL = l.m_raycastInfo.m_isInContact ? restLength_ - l.m_raycastInfo.m_suspensionLength : 0.0f;
        const float squeezeR = r.m_raycastInfo.m_isInContact ? restLength_ - r.m_raycastInfo.m_suspensionLength : 0.0f;
        // With a rest length of 0.4, springs at 0.3 and 0.38 are squeezed by 0.1 and 0.02; an
        // antiRoll of 10000 then gives 800 newtons up on the left and 800 down on the right. The
        // pair cancels as a push and leaves only a torque.
        const float force = (squeezeL - squeezeR) * antiRoll;
        if (std::abs(force) < 1e-3f) continue;
        chassis_.applyForce(up * force, basis * l.m_chassisConnectionPointCS);
        chassis_.applyForce(-up * force, basis * r.m_chassisConnectionPointCS);
    }

    // The torques below are multiplied by inertia, so the strengths act as angular accelerations
    // and work alike on light and heavy cars.
    const btVector3 inertia = chassis_.getLocalInertia();
    // Slip limiter: yaw the nose toward the direction of travel past the largest slip angle.
    const float maxSlip = glm::radians(std::clamp(tuning.maxSlipDegrees, 5.0f, 170.0f));
    if (touching >= 2 && speed * kKmh > 15.0f && std::abs(slipRadians) > maxSlip) {
        // A slip of 75 degrees against a limit of 60 leaves 0.26 rad; with a strength of 3 that
        // asks for about 7.9 rad/s² toward the velocity. Yaw of 1 rad/s the wrong way adds 3 more,
        // while yaw already closing the angle is not damped.
        const float excess = std::abs(slipRadians) - maxSlip;
        const float yawRate = chassis_.getAngularVelocity().dot(up);
        const float wanted = std::copysign(1.0f, slipRadians);
        // Pushes toward the velocity, and damps yaw that keeps spinning away from it.
        float torque = wanted * excess * tuning.slipLimiterStrength * 10.0f;
        if (yawRate * wanted < 0.0f) torque -= yawRate * tuning.slipLimiterStrength;
        chassis_.applyTorque(up * (torque * inertia.y()));
    }

    // Upright torque: stands the car back up once it leans too far, damping the roll. With
    // three or four wheels down the ground says where up is (a banked turn, a steep ramp), so
    // it only helps a car on two wheels or in the air.
    const btVector3 worldUp(0, 1, 0);
    // Rounding can take the dot product just past 1, where acos would give NaN.
    const float lean = std::acos(std::clamp(up.dot(worldUp), -1.0f, 1.0f));
    const float limit = glm::radians(std::clamp(tuning.uprightDegrees, 1.0f, 90.0f));
    if (touching <= 2 && lean > limit) {
        btVector3 axis = up.cross(worldUp);
        // Upside down, the cross product vanishes and gives no axis, so the car is rolled about
        // its own forward axis.
        if (axis.length2() < 1e-8f) axis = basis.getColumn(2);
        axis.normalize();
        const float strength = std::max(0.0f, tuning.uprightStrength);
        const btVector3 spin = chassis_.getAngularVelocity();
        // Spin about the car's own up is taken out, so righting the car does not damp its yaw.
        const btVector3 tilting = spin - up * spin.dot(up);
        // Strength squared as the spring and twice the strength as the damping make a critically
        // damped pair, 16 and 8 for a strength of 4, which settles without rocking. The spring
        // part fades to zero at the limit, not at level.
        const btVector3 torque = axis * ((lean - limit) * strength * strength) - tilting * (2.0f * strength);
        chassis_.applyTorque(torque * (0.5f * (inertia.x() + inertia.z())));
    }
}

}  // namespace vehicle
