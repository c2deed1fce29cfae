#pragma once

#include "platform/core/ComponentOf.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string_view>

class btRigidBody;

namespace physics {

class BodyEntry;

// Makes the object's colliders a moving body. With mass above 0 it is dynamic: physics moves
// the object, and a script that sets the object's transform directly moves the body there
// (keeping its velocity). Kinematic bodies follow their object and push dynamic ones away.
// Mass 0 makes a static body with this friction and restitution (an object with colliders
// and no RigidBody is static with friction 0.5 and restitution 0.1).
//
// The fields are read when the body is built: when its object first becomes active in the
// hierarchy with a collider, each time it is shown again, or after PhysicsWorld::rebuild.
class RigidBody : public core::ComponentOf<RigidBody> {
public:
    static constexpr std::string_view kTypeName = "RigidBody";

    RigidBody();
    RigidBody(const RigidBody& other);
    RigidBody& operator=(const RigidBody&) = delete;

    float mass = 1.0f;
    bool kinematic = false;
    float friction = 0.8f;
    float restitution = 0.1f;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    // The centre of mass in the object's local space, so a car can sit low on its wheels.
    glm::vec3 centerOfMass{0.0f};

    // World space, metres and radians per second. Before the body is in a world the values
    // are kept and given to the body when it is built.
    glm::vec3 velocity() const;
    void setVelocity(glm::vec3 velocity);
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(glm::vec3 velocity);
    // Moves the body and its object at once and stops it.
    void teleport(glm::vec3 position, glm::quat rotation);

    // The Bullet body while the object is in a physics world, else nullptr.
    btRigidBody* bulletBody() const { return body_; }

private:
    friend class BodyEntry;

    btRigidBody* body_ = nullptr;
    glm::vec3 builtCenter_{0.0f};
    glm::vec3 pendingVelocity_{0.0f};
    glm::vec3 pendingAngular_{0.0f};
};

}  // namespace physics
