#pragma once

#include "platform/core/Component.h"

#include <cstdint>

namespace physics {

// The base of the collider components (box, sphere, capsule, mesh). Colliders are plain data;
// the physics world reads them when it builds an object's body. Making one (by addComponent
// or by cloning) bumps a process-wide change count, which tells every world to look for new
// colliders once instead of walking the scenes every step.
class Collider : public core::Component {
public:
    // Trigger colliders become a ghost volume that reports entries and never pushes back.
    virtual bool trigger() const { return false; }

    // Bumped whenever a collider or a rigid body is made.
    static std::uint64_t changeCount();
    static void noteChange();

protected:
    Collider();
    Collider(const Collider& other);
};

}  // namespace physics
