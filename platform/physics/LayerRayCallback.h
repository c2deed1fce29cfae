#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

#include <cstdint>

class btCompoundShape;

namespace core {
class GameObject;
}  // namespace core

namespace physics {

// Whether a query limited to `layerMask` and leaving out `ignore` (and what is inside it) may
// meet this Bullet object: a solid body whose object is shown. Trigger volumes never are.
bool acceptsObject(const btCollisionObject& object, std::uint32_t layerMask, const core::GameObject* ignore);

// Bullet's closest-hit ray callback, limited to solid bodies whose objects are shown, whose
// layer is in the mask and that are neither `ignore` nor inside it. Trigger volumes are never
// hit, and neither is a body the ray starts inside.
//
// Boxes (alone or as the children of a compound) are tested here exactly, slab by slab:
// Bullet's iterative convex ray tests stray by decimetres and even miss outright on large
// boxes such as a ground plane or a long wall.
class LayerRayCallback : public btCollisionWorld::ClosestRayResultCallback {
public:
    LayerRayCallback(const btVector3& from, const btVector3& to, std::uint32_t layerMask,
                     const core::GameObject* ignore = nullptr);

    bool needsCollision(btBroadphaseProxy* proxy) const override;

    // The object of the closest hit, while it lives.
    core::GameObject* hitObject() const;

private:
    // For a shape of boxes only: tests the boxes the ray may cross.
    void testBoxes(const btCollisionObject& object);
    void testChild(const btCollisionObject& object, const btCompoundShape& compound, const btTransform& world,
                   int index);
    void testBox(const btCollisionObject& object, const btTransform& world, const btVector3& half);

    std::uint32_t layerMask_;
    const core::GameObject* ignore_;
};

}  // namespace physics
