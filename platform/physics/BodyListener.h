#pragma once

class btRigidBody;

namespace physics {

class PhysicsWorld;

// Told about one object's rigid body by the physics world (see PhysicsWorld::addBodyListener):
// a vehicle builds its Bullet action on the chassis when the body arrives, takes its turn just
// before each step, and lets go before the body is freed.
class BodyListener {
public:
    virtual ~BodyListener() = default;

    // The body is in the world (at once when it already was on addBodyListener).
    virtual void bodyAdded(PhysicsWorld& /*world*/, btRigidBody& /*body*/) {}
    // Once per fixed step, after the scene sync and before the world steps.
    virtual void beforeStep(PhysicsWorld& /*world*/, btRigidBody& /*body*/, double /*stepSeconds*/) {}
    // The body leaves the world (its object was hidden, destroyed or rebuilt, or the world
    // closes) and is freed right after.
    virtual void bodyRemoving(PhysicsWorld& /*world*/, btRigidBody& /*body*/) {}
    // The world is going away; it forgets the listener.
    virtual void worldClosing(PhysicsWorld& /*world*/) {}

protected:
    BodyListener() = default;
    BodyListener(const BodyListener&) = default;
    BodyListener& operator=(const BodyListener&) = default;
};

}  // namespace physics
