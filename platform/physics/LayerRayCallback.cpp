/*
 * Finds the closest solid object along a ray, filtered by layer and by an ignored subtree. Bullet
 * asks needsCollision() about each candidate; boxes are tested on the spot and then declined,
 * while other shapes are left to Bullet's own ray test. Both paths narrow the same closest
 * fraction and fill the same result fields, so hits of either kind compete fairly, and hitObject()
 * reads the winner's tag afterwards.
 */
#include "platform/physics/LayerRayCallback.h"

#include "platform/core/GameObject.h"
#include "platform/physics/BodyEntry.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>

namespace physics {

namespace {

// The object itself counts, so ignoring a root also skips everything below it.
bool inside(const core::GameObject& object, const core::GameObject* root) {
    for (const core::GameObject* o = &object; o; o = o->parent())
        if (o == root) return true;
    return false;
}

// Layers outside 0..31 have no bit; only the all-layers mask takes them.
bool inMask(int layer, std::uint32_t mask) {
    if (layer < 0 || layer > 31) return mask == 0xffffffffu;
    // With mask 5 (binary 101), layers 0 and 2 pass and layer 1 does not. The range check above
    // also keeps the shift within the mask's 32 bits.
    return (mask >> layer) & 1u;
}

}  // namespace

bool acceptsObject(const btCollisionObject& object, std::uint32_t layerMask, const core::GameObject* ignore) {
    if (!object.hasContactResponse()) return false;
    const auto* tag = static_cast<const BodyTag*>(object.getUserPointer());
    if (!tag || tag->trigger) return false;
    const core::GameObject* owner = tag->object;
    if (!owner || owner->isDestroyed() || !owner->activeInHierarchy()) return false;
    if (!inMask(owner->layer(), layerMask)) return false;
    return !(ignore && inside(*owner, ignore));
}

LayerRayCallback::LayerRayCallback(const btVector3& from, const btVector3& to, std::uint32_t layerMask,
                                   const core::GameObject* ignore)
    : ClosestRayResultCallback(from, to), layerMask_(layerMask), ignore_(ignore) {
    // Steadier than Bullet's default for the convex shapes that are not boxes.
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
}

bool LayerRayCallback::needsCollision(btBroadphaseProxy* proxy) const {
    if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!object || !acceptsObject(*object, layerMask_, ignore_)) return false;
    // acceptsObject() has already turned away objects without a tag, so the tag can be read
    // unchecked here.
    if (!static_cast<const BodyTag*>(object->getUserPointer())->boxes) return true;
    // Bullet only asks, but the callback is ours and not const: record box hits right here.
    const_cast<LayerRayCallback*>(this)->testBoxes(*object);
    return false;
}

// Call this only for objects whose tag says boxes: the casts below rely on the shape being a box
// or a compound of boxes and do not check it.
void LayerRayCallback::testBoxes(const btCollisionObject& object) {
    const btCollisionShape* shape = object.getCollisionShape();
    const btTransform& world = object.getWorldTransform();
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        testBox(object, world, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin());
        return;
    }
    // A compound of many boxes (a row of kerbs, a field of rocks): only the children whose
    // boxes the ray crosses, found through the compound's own tree.
    const auto& compound = *static_cast<const btCompoundShape*>(shape);
    struct Crossed : btDbvt::ICollide {
        LayerRayCallback& ray;
        const btCollisionObject& object;
        const btCompoundShape& compound;
        const btTransform& world;
        Crossed(LayerRayCallback& r, const btCollisionObject& o, const btCompoundShape& c, const btTransform& w)
            : ray(r), object(o), compound(c), world(w) {}
        void Process(const btDbvtNode* leaf) override { ray.testChild(object, compound, world, leaf->dataAsInt); }
    } crossed(*this, object, compound, world);
    if (const btDbvt* tree = compound.getDynamicAabbTree(); tree && tree->m_root) {
        // The tree stores the children's bounds in the compound's own space, so the ray is moved
        // there first. Its leaves carry the child index that testChild() takes.
        btDbvt::rayTest(tree->m_root, world.invXform(m_rayFromWorld), world.invXform(m_rayToWorld), crossed);
        return;
    }
    for (int i = 0; i < compound.getNumChildShapes(); ++i) testChild(object, compound, world, i);
}

void LayerRayCallback::testChild(const btCollisionObject& object, const btCompoundShape& compound,
                                 const btTransform& world, int index) {
    if (index < 0 || index >= compound.getNumChildShapes()) return;
    const auto* box = static_cast<const btBoxShape*>(compound.getChildShape(index));
    testBox(object, world * compound.getChildTransform(index), box->getHalfExtentsWithMargin());
}

void LayerRayCallback::testBox(const btCollisionObject& object, const btTransform& world, const btVector3& half) {
    // In the box's own frame the turned box becomes an axis-aligned one around zero, which the
    // simple slab test can handle.
    const btTransform toLocal = world.inverse();
    const btVector3 from = toLocal * m_rayFromWorld;
    const btVector3 to = toLocal * m_rayToWorld;
    // A zero outcode means the ray starts in or on the box. Such a box is passed over; btRayAabb
    // would otherwise report a hit at fraction 0 without a usable normal.
    if (btOutcode(from, half) == 0) return;
    // Goes in as the farthest fraction of interest and comes out as the entry point. With a hit
    // already at 0.4, a box entered at 0.6 is rejected, and a tie keeps the earlier hit.
    btScalar param = m_closestHitFraction;
    btVector3 normal(0, 0, 0);
    if (!btRayAabb(from, to, -half, half, param, normal) || param >= m_closestHitFraction) return;
    m_closestHitFraction = param;
    m_collisionObject = &object;
    // btRayAabb gives the normal into the box.
    m_hitNormalWorld = -(world.getBasis() * normal);
    // A rigid transform keeps fractions along the ray, so the local result applies to the world
    // ray: 0.25 of the way from x = 0 to x = 10 is 2.5.
    m_hitPointWorld = m_rayFromWorld.lerp(m_rayToWorld, param);
}

core::GameObject* LayerRayCallback::hitObject() const {
    if (!hasHit() || !m_collisionObject) return nullptr;
    const auto* tag = static_cast<const BodyTag*>(m_collisionObject->getUserPointer());
    return tag ? tag->object : nullptr;
}

}  // namespace physics
