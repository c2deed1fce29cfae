/*
 * Ties one game object to its Bullet counterparts: a rigid body for its solid colliders and a
 * ghost for its triggers. Changes to the object queue the entry in a shared list; needsRebuild()
 * then tells whether shapes must be made again, with remove() before build(), or whether
 * pushFromObject() is enough. pullToObject() carries simulated motion the other way. Both
 * directions record the last place and the transform stamps, so that neither takes the other's
 * writing for a new move.
 */
#include "platform/physics/BodyEntry.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>

namespace physics {

namespace {

// Who meets whom. Static things never meet each other, and triggers only notice what moves.
constexpr int kDynamicGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kKinematicGroup = btBroadphaseProxy::KinematicFilter;
constexpr int kTriggerGroup = btBroadphaseProxy::SensorTrigger;
constexpr int kAll = btBroadphaseProxy::AllFilter;

// Used when there is no rigid body, or when its own value is not finite.
constexpr float kStaticFriction = 0.5f;
constexpr float kStaticRestitution = 0.1f;
// Below this a script's change to a dynamic object's place is taken as rounding.
constexpr float kMoveTolerance = 1e-5f;

bool moved(const glm::vec3& a, const glm::vec3& b) {
    return glm::any(glm::greaterThan(glm::abs(a - b), glm::vec3(kMoveTolerance)));
}
// q and -q are the same rotation, hence the absolute value. For unit quaternions the dot product
// is the cosine of half the angle between them, so turns under about 0.001 radian count as none.
bool turned(const glm::quat& a, const glm::quat& b) { return std::abs(glm::dot(a, b)) < 1.0f - 1e-7f; }

template <class T>
bool sameOwner(const std::weak_ptr<T>& a, const std::weak_ptr<T>& b) {
    // Compares ownership, not addresses, so it works on expired pointers and tells a new component
    // from a dead one whose memory it reuses. Two empty pointers count as the same.
    return !a.owner_before(b) && !b.owner_before(a);
}

bool finite(float v) { return std::isfinite(v); }

// Sleeping bodies do not notice a static body that moves or goes away under them; wake every
// dynamic body whose box overlaps the region.
void wakeAround(btDiscreteDynamicsWorld& world, const btCollisionObject& mover, btVector3 lo, btVector3 hi) {
    // Widens the region so that a body resting with a small gap between the boxes is still woken.
    const btVector3 slack(0.05f, 0.05f, 0.05f);
    lo -= slack;
    hi += slack;
    const btCollisionObjectArray& objects = world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        btCollisionObject* o = objects[i];
        // Ghosts have no contact response and rest on nothing, so they are passed over, as are
        // bodies already awake.
        if (o == &mover || o->isStaticOrKinematicObject() || !o->hasContactResponse() || o->isActive()) continue;
        const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
        if (proxy && TestAabbAgainstAabb2(lo, hi, proxy->m_aabbMin, proxy->m_aabbMax)) o->activate(true);
    }
}

void aabbOf(const btCollisionObject& o, btVector3& lo, btVector3& hi) {
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
}

}  // namespace

// The object must already be owned by a shared_ptr, or shared_from_this() throws. The list is only
// borrowed and has to outlive the entry, whose destructor may erase from it.
BodyEntry::BodyEntry(core::GameObject& object, std::vector<BodyEntry*>& changed)
    : key_(&object), object_(object.shared_from_this()), live_(&object), changed_(&changed) {
    object.setWatcher(this);
}

BodyEntry::~BodyEntry() {
    // Another watcher may have taken this one's place, and it must not be cleared.
    if (live_ && live_->watcher() == this) live_->setWatcher(nullptr);
    if (listed_) std::erase(*changed_, this);
}

void BodyEntry::objectChanged(core::GameObject&) {
    // Told while the object is freed: nothing may read it from now on, queries included.
    if (live_ && object_.expired()) {
        // Both tags hold their own copy of the pointer, so all three are cleared together.
        live_ = nullptr;
        bodyTag_.object = nullptr;
        ghostTag_.object = nullptr;
    }
    // While pulling_ is set the change is the entry's own write from pullToObject(), which must
    // not queue it again.
    if (!pulling_) markChanged();
}

void BodyEntry::markChanged() {
    // listed_ has to be true exactly while the entry is in the list: it prevents duplicates here
    // and tells the destructor whether a pointer must be taken out.
    if (listed_) return;
    listed_ = true;
    changed_->push_back(this);
}

void BodyEntry::setComponents(const std::vector<Collider*>& colliders, RigidBody* rigidBody) {
    std::vector<std::weak_ptr<core::Component>> found;
    found.reserve(colliders.size());
    for (Collider* c : colliders) found.push_back(c->shared_from_this());
    std::weak_ptr<core::Component> rb;
    if (rigidBody) rb = rigidBody->shared_from_this();
    // Order matters: the same colliders in another sequence count as a change, as needsRebuild()
    // compares them by position.
    bool same = found.size() == colliders_.size() && sameOwner(rb, rigidBody_);
    for (std::size_t i = 0; same && i < found.size(); ++i) same = sameOwner(found[i], colliders_[i]);
    if (same) return;
    colliders_ = std::move(found);
    // Kept index for index with colliders_: the weak pointer at i tells whether the raw one at i
    // may be used.
    rawColliders_ = colliders;
    rigidBody_ = std::move(rb);
    rawRigidBody_ = rigidBody;
    rebuildRequested_ = true;
}

std::vector<Collider*> BodyEntry::enabledColliders() const {
    std::vector<Collider*> out;
    for (const auto& weak : colliders_) {
        std::shared_ptr<core::Component> c = weak.lock();
        if (c && !c->isDestroyed() && c->enabled()) out.push_back(static_cast<Collider*>(c.get()));
    }
    return out;
}

// These two run every step for every entry, so they ask whether a component still lives
// instead of taking a reference to it: everything runs on the main thread, where nothing can
// free it meanwhile.
bool BodyEntry::wanted(const core::GameObject& object) const {
    if (object.isDestroyed() || !object.activeInHierarchy()) return false;
    // expired() has to be asked first; only then may the raw pointer be followed.
    for (std::size_t i = 0; i < colliders_.size(); ++i)
        if (!colliders_[i].expired() && !rawColliders_[i]->isDestroyed() && rawColliders_[i]->enabled()) return true;
    return false;
}

bool BodyEntry::needsRebuild(const core::GameObject& object, bool placeChanged) const {
    if (rebuildRequested_) return true;
    const bool rigid = !rigidBody_.expired() && !rawRigidBody_->isDestroyed();
    if (rigid != builtWithRigidBody_) return true;
    // n counts the usable colliders met so far, each of which must match the built list at that
    // place. Built from A, B, C with B now disabled: A matches, then C meets B and a rebuild is
    // due. With C disabled instead, n ends at 2 against 3 and the check after the loop catches it.
    std::size_t n = 0;
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        const Collider* c = rawColliders_[i];
        if (colliders_[i].expired() || c->isDestroyed() || !c->enabled()) continue;
        if (n >= builtColliders_.size() || builtColliders_[n] != c) return true;
        ++n;
    }
    if (n != builtColliders_.size()) return true;
    // Scale is baked into the shapes, so a new scale needs new ones, while a plain move does not.
    return placeChanged && moved(object.transform().lossyScale(), builtScale_);
}

btCollisionObject* BodyEntry::ghostObject() const { return ghost_.get(); }

btTransform BodyEntry::bodyTransform(const glm::vec3& position, const glm::quat& rotation) const {
    // Puts the body's origin at the centre of mass. An unrotated object at height 2 with origin_
    // (0, 1, 0) gives a body at height 3; pullToObject() takes the same offset off again.
    return toBt(position, rotation) * btTransform(btQuaternion::getIdentity(), toBt(origin_));
}

void BodyEntry::build(btDiscreteDynamicsWorld& world, core::GameObject& object, std::uint64_t& nextId) {
    rebuildRequested_ = false;
    built_ = true;
    awakeAtLastPull_ = true;
    const std::vector<Collider*> colliders = enabledColliders();
    builtColliders_.assign(colliders.begin(), colliders.end());
    std::shared_ptr<core::Component> rb = rigidBody_.lock();
    builtWithRigidBody_ = rb && !rb->isDestroyed();
    builtScale_ = object.transform().lossyScale();
    // Set before the two builders run, since they place the body and the ghost from these values.
    lastPosition_ = object.transform().position();
    lastRotation_ = object.transform().rotation();
    stamp(object);

    std::vector<Collider*> solids;
    std::vector<Collider*> triggers;
    // One object may have both kinds, and then gets a body and a ghost with separate shapes.
    for (Collider* c : colliders) (c->trigger() ? triggers : solids).push_back(c);
    if (!solids.empty()) buildBody(world, object, solids, nextId);
    if (!triggers.empty()) buildGhost(world, object, triggers, nextId);
}

void BodyEntry::buildBody(btDiscreteDynamicsWorld& world, core::GameObject& object,
                          const std::vector<Collider*>& solids, std::uint64_t& nextId) {
    std::shared_ptr<core::Component> held = rigidBody_.lock();
    RigidBody* rb = builtWithRigidBody_ ? static_cast<RigidBody*>(held.get()) : nullptr;

    // Static is the default: it stays so without a rigid body, with a mass of zero, or with an
    // invalid mass.
    motion_ = Motion::Static;
    float mass = 0.0f;
    if (rb) {
        if (rb->kinematic) {
            motion_ = Motion::Kinematic;
        } else if (!finite(rb->mass) || rb->mass < 0.0f) {
            core::Log::error("PHYSICS", "rigid body on '" + object.name() + "' has mass " + std::to_string(rb->mass) +
                                            "; it is made static");
        } else if (rb->mass > 0.0f) {
            motion_ = Motion::Dynamic;
            mass = rb->mass;
        }
    }
    // The origin of a moving body is its centre of mass; a static one keeps the object's.
    const glm::vec3 com = rb ? rb->centerOfMass : glm::vec3(0.0f);
    // The centre is given in the object's own space, so it is scaled along with the shapes: (0,
    // 0.5, 0) at scale 2 becomes (0, 1, 0).
    origin_ = (motion_ == Motion::Dynamic && std::isfinite(com.x) && std::isfinite(com.y) && std::isfinite(com.z))
                  ? com * builtScale_
                  : glm::vec3(0.0f);
    if (!solidShape_.build(solids, builtScale_, origin_, object.name())) return;
    if (solidShape_.hasMesh() && motion_ == Motion::Dynamic) {
        core::Log::error("PHYSICS", "'" + object.name() +
                                        "' has a mesh collider and a dynamic rigid body; meshes do not "
                                        "move under physics, so the body is made static");
        motion_ = Motion::Static;
        mass = 0.0f;
        origin_ = glm::vec3(0.0f);
        // The first shape was laid out around the centre of mass; with origin_ back at zero it has
        // to be made again to line up with the object.
        solidShape_.build(solids, builtScale_, origin_, object.name());
    }

    btVector3 inertia(0, 0, 0);
    // For other bodies mass and inertia stay zero, which Bullet reads as immovable by forces.
    if (motion_ == Motion::Dynamic) solidShape_.shape()->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, solidShape_.shape(), inertia);
    info.m_startWorldTransform = bodyTransform(lastPosition_, lastRotation_);
    info.m_friction = rb && finite(rb->friction) ? std::max(0.0f, rb->friction) : kStaticFriction;
    info.m_restitution = rb && finite(rb->restitution) ? std::clamp(rb->restitution, 0.0f, 1.0f) : kStaticRestitution;
    info.m_linearDamping = rb && finite(rb->linearDamping) ? std::clamp(rb->linearDamping, 0.0f, 1.0f) : 0.0f;
    info.m_angularDamping = rb && finite(rb->angularDamping) ? std::clamp(rb->angularDamping, 0.0f, 1.0f) : 0.0f;
    body_ = std::make_unique<btRigidBody>(info);
    // Bullet keeps just the address of the tag, so the tag is a member and lives as long as the
    // entry. A new id is taken on each build.
    bodyTag_ = BodyTag{this, live_, ++nextId, false, solidShape_.boxesOnly()};
    body_->setUserPointer(&bodyTag_);

    int group = kStaticGroup;
    // kAll has every bit set, so each ^ clears one group. Bullet needs both sides to accept a
    // pair: static bodies therefore meet dynamic ones but not triggers, while kinematic bodies
    // meet both.
    int mask = kAll ^ kStaticGroup ^ kKinematicGroup ^ kTriggerGroup;
    if (motion_ == Motion::Kinematic) {
        body_->setCollisionFlags(body_->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // A kinematic body is moved from outside the simulation, so it must not be put to sleep
        // for lack of velocity.
        body_->setActivationState(DISABLE_DEACTIVATION);
        group = kKinematicGroup;
        mask = kAll ^ kStaticGroup ^ kKinematicGroup;
    } else if (motion_ == Motion::Dynamic) {
        group = kDynamicGroup;
        mask = kAll;
        // Fast bodies sweep a sphere through the step, so they cannot pass through thin walls.
        btVector3 lo, hi;
        solidShape_.shape()->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = (hi - lo) * 0.5f;
        const float smallest = std::min({half.x(), half.y(), half.z()});
        // With half sizes 0.5, 1 and 0.1, sweeping starts when a step moves the body more than
        // 0.05, with a sphere of radius 0.08 that fits inside its thinnest side.
        body_->setCcdMotionThreshold(smallest * 0.5f);
        body_->setCcdSweptSphereRadius(smallest * 0.8f);
        if (rb) {
            // Motion saved by remove() is taken up again here, so a rebuild need not stop a moving
            // body.
            body_->setLinearVelocity(toBt(rb->pendingVelocity_));
            body_->setAngularVelocity(toBt(rb->pendingAngular_));
        }
    }
    // Added after the flags are set, because Bullet looks at them here to decide on gravity and on
    // whether the body is simulated.
    world.addRigidBody(body_.get(), group, mask);
    if (rb) {
        rb->body_ = body_.get();
        rb->builtCenter_ = origin_;
    }
}

void BodyEntry::buildGhost(btDiscreteDynamicsWorld& world, core::GameObject& object,
                           const std::vector<Collider*>& triggers, std::uint64_t& nextId) {
    // Built around the object's own origin, without the centre of mass offset, so the ghost takes
    // the object's transform as it is.
    if (!triggerShape_.build(triggers, builtScale_, glm::vec3(0.0f), object.name())) return;
    ghost_ = std::make_unique<btPairCachingGhostObject>();
    ghost_->setCollisionShape(triggerShape_.shape());
    ghost_->setWorldTransform(toBt(lastPosition_, lastRotation_));
    ghost_->setCollisionFlags(ghost_->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    ghost_->setActivationState(DISABLE_DEACTIVATION);
    ghostTag_ = BodyTag{this, live_, ++nextId, true, triggerShape_.boxesOnly()};
    ghost_->setUserPointer(&ghostTag_);
    world.addCollisionObject(ghost_.get(), kTriggerGroup, kAll ^ kStaticGroup ^ kTriggerGroup);
}

void BodyEntry::remove(btDiscreteDynamicsWorld& world, bool keepMotion) {
    if (body_) {
        // Done while the body still has its place in the world: sleepers resting on it would
        // otherwise stay hanging in the air.
        if (motion_ == Motion::Static) {
            btVector3 lo, hi;
            aabbOf(*body_, lo, hi);
            wakeAround(world, *body_, lo, hi);
        }
        world.removeRigidBody(body_.get());
        std::shared_ptr<core::Component> held = rigidBody_.lock();
        if (auto* rb = static_cast<RigidBody*>(held.get()); rb && rb->body_ == body_.get()) {
            rb->body_ = nullptr;
            // Read before the body is freed. Only a dynamic body that is to keep its motion passes
            // its velocities on; in other cases the next build starts from rest.
            const bool moving = keepMotion && motion_ == Motion::Dynamic;
            rb->pendingVelocity_ = moving ? toGlm(body_->getLinearVelocity()) : glm::vec3(0.0f);
            rb->pendingAngular_ = moving ? toGlm(body_->getAngularVelocity()) : glm::vec3(0.0f);
        }
        body_.reset();
    }
    if (ghost_) {
        world.removeCollisionObject(ghost_.get());
        ghost_.reset();
    }
    // The body and the ghost point into these shapes, so the shapes go last.
    solidShape_.clear();
    triggerShape_.clear();
    builtColliders_.clear();
    builtWithRigidBody_ = false;
    built_ = false;
}

// Records the local transforms from the object up to its root, so that a move of any ancestor
// shows as well.
void BodyEntry::stamp(const core::GameObject& object) {
    stamps_.clear();
    for (const core::GameObject* o = &object; o; o = o->parent()) {
        const core::Transform& t = o->transform();
        stamps_.push_back(Stamp{o, t.localPosition(), t.localRotation(), t.localScale()});
    }
}

bool BodyEntry::placeChanged(const core::GameObject& object) const {
    std::size_t i = 0;
    for (const core::GameObject* o = &object; o; o = o->parent(), ++i) {
        // The chain grew, for example because the object was put under a parent.
        if (i >= stamps_.size()) return true;
        const Stamp& s = stamps_[i];
        const core::Transform& t = o->transform();
        // The stored node is compared by address and never followed, so a parent freed since then
        // does no harm.
        if (s.node != o || s.position != t.localPosition() || s.rotation != t.localRotation() ||
            s.scale != t.localScale())
            return true;
    }
    // Stamps left over mean the chain got shorter.
    return i != stamps_.size();
}

void BodyEntry::pushFromObject(btDiscreteDynamicsWorld& world, core::GameObject& object) {
    // Stamped even when the move proves too small to pass on, so the same change is not reported
    // again.
    stamp(object);
    const glm::vec3 position = object.transform().position();
    const glm::quat rotation = object.transform().rotation();
    // The last place is left alone on this return, so small moves add up: two of 0.000006 along
    // one axis make 0.000012 and pass the tolerance of 0.00001.
    if (!moved(position, lastPosition_) && !turned(rotation, lastRotation_)) return;
    lastPosition_ = position;
    lastRotation_ = rotation;
    if (body_) {
        const btTransform t = bodyTransform(position, rotation);
        body_->setWorldTransform(t);
        if (motion_ == Motion::Dynamic) {
            // Bullet keeps a separate transform for interpolation, which would otherwise still
            // hold the old place.
            body_->setInterpolationWorldTransform(t);
            body_->activate(true);
        } else if (motion_ == Motion::Static) {
            btVector3 lo, hi, newLo, newHi;
            aabbOf(*body_, newLo, newHi);
            // The broadphase still has the box from before the move. It is joined with the new
            // one, so that bodies wake both where the static body was and where it arrives;
            // updateSingleAabb() then overwrites the old box.
            const btBroadphaseProxy* proxy = body_->getBroadphaseHandle();
            lo = proxy ? proxy->m_aabbMin : newLo;
            hi = proxy ? proxy->m_aabbMax : newHi;
            lo.setMin(newLo);
            hi.setMax(newHi);
            world.updateSingleAabb(body_.get());
            wakeAround(world, *body_, lo, hi);
        }
    }
    // Moved on its own account, as an object with triggers alone has no body.
    if (ghost_) ghost_->setWorldTransform(toBt(position, rotation));
}

void BodyEntry::pullToObject(core::GameObject& object) {
    // Static and kinematic bodies follow the object, so nothing is read back from them.
    if (!body_ || motion_ != Motion::Dynamic) return;
    // The step that puts a body to sleep still moved it: that one is pulled too.
    const bool awake = body_->isActive();
    if (!awake && !awakeAtLastPull_) return;
    awakeAtLastPull_ = awake;
    const btTransform& t = body_->getWorldTransform();
    const glm::quat rotation = toGlm(t.getRotation());
    // Undoes bodyTransform(): the offset is turned with the body before it is subtracted.
    const glm::vec3 position = toGlm(t.getOrigin()) - rotation * origin_;
    pulling_ = true;
    object.transform().setPosition(position);
    object.transform().setRotation(rotation);
    pulling_ = false;
    // Read back, so that rounding through a parent does not look like a script's move.
    lastPosition_ = object.transform().position();
    lastRotation_ = object.transform().rotation();
    // Makes placeChanged() answer no until something other than this pull moves the object.
    stamp(object);
    // Carries the triggers along with the body, using the object's place and not the centre of
    // mass.
    if (ghost_) ghost_->setWorldTransform(toBt(position, rotation));
}

}  // namespace physics
