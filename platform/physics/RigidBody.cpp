/*
 * Keeps a body's velocities and pose usable whether or not a Bullet body exists. While body_ is
 * set, the getters read from Bullet; otherwise they return the pending values, which the setters
 * always write. Teleporting changes the object's transform first and then, if there is one, the
 * body.
 */
#include "platform/physics/RigidBody.h"

#include "platform/core/GameObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <cmath>

namespace physics {

namespace {
bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

// A new rigid body turns a static collider dynamic, so the worlds must look again.
RigidBody::RigidBody() { Collider::noteChange(); }

// body_ stays null, so the copy never shares the original's Bullet body. Reading through
// velocity() takes the live speed: a body now moving at 10 m/s gives a copy with 10 m/s pending.
RigidBody::RigidBody(const RigidBody& other)
    : core::ComponentOf<RigidBody>(other),
      mass(other.mass),
      kinematic(other.kinematic),
      friction(other.friction),
      restitution(other.restitution),
      linearDamping(other.linearDamping),
      angularDamping(other.angularDamping),
      centerOfMass(other.centerOfMass),
      pendingVelocity_(other.velocity()),
      pendingAngular_(other.angularVelocity()) {
    Collider::noteChange();
}

glm::vec3 RigidBody::velocity() const { return body_ ? toGlm(body_->getLinearVelocity()) : pendingVelocity_; }

void RigidBody::setVelocity(glm::vec3 velocity) {
    if (!finite(velocity)) return;
    pendingVelocity_ = velocity;
    if (body_) {
        body_->setLinearVelocity(toBt(velocity));
        // A sleeping body is not moved by the step, so it has to be woken for the new velocity to
        // show.
        body_->activate(true);
    }
}

glm::vec3 RigidBody::angularVelocity() const { return body_ ? toGlm(body_->getAngularVelocity()) : pendingAngular_; }

void RigidBody::setAngularVelocity(glm::vec3 velocity) {
    if (!finite(velocity)) return;
    pendingAngular_ = velocity;
    if (body_) {
        body_->setAngularVelocity(toBt(velocity));
        body_->activate(true);
    }
}

void RigidBody::teleport(glm::vec3 position, glm::quat rotation) {
    if (!finite(position) || !std::isfinite(rotation.w) || !finite(glm::vec3(rotation.x, rotation.y, rotation.z)) ||
        glm::length(rotation) < 1e-6f)
        return;
    rotation = glm::normalize(rotation);
    transform().setPosition(position);
    transform().setRotation(rotation);
    pendingVelocity_ = glm::vec3(0.0f);
    pendingAngular_ = glm::vec3(0.0f);
    if (!body_) return;
    // Bullet places a body by its centre of mass, so the offset is applied in the object's rotated
    // frame. With builtCenter_ (0, -0.5, 0), position (0, 2, 0) and no rotation, the body's origin
    // lands at y = 1.5.
    const btTransform t = toBt(position, rotation) * btTransform(btQuaternion::getIdentity(), toBt(builtCenter_));
    body_->setWorldTransform(t);
    body_->setInterpolationWorldTransform(t);
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setInterpolationLinearVelocity(btVector3(0, 0, 0));
    body_->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    body_->clearForces();
    body_->activate(true);
}

}  // namespace physics
