/*
 * Mirrors the scene's colliders into a Bullet dynamics world, steps it and passes the results back
 * to objects and scripts. discover() walks the scene to pair each object that has colliders with a
 * BodyEntry and marks the entries changed; sync() works through the changed ones, and update()
 * builds, removes or moves their bodies. fixedStep() runs the sync, the listeners, the Bullet
 * step, the pull of dynamic poses and the contact delivery, in that order. Ray and sphere casts
 * sync first when something is pending. The syncing_ flag keeps calls made by listeners during a
 * sync from starting another walk.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Script.h"
#include "platform/physics/BodyEntry.h"
#include "platform/physics/BodyListener.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerRayCallback.h"
#include "platform/physics/RigidBody.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include <algorithm>
#include <cmath>

namespace physics {

namespace {

// One NaN or infinite component is enough to refuse the vector; callers test it before the value
// reaches Bullet.
bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The scripts of an object, held so that a call that destroys components cannot free them
// under the loop.
std::vector<std::shared_ptr<core::Component>> scriptsOf(const core::GameObject& object) {
    std::vector<std::shared_ptr<core::Component>> out;
    for (const auto& c : object.components())
        if (c->asScript()) out.push_back(c);
    return out;
}

// The closest body a swept ball meets, under the raycast's rules.
class LayerSweepCallback : public btCollisionWorld::ClosestConvexResultCallback {
public:
    LayerSweepCallback(const btVector3& from, const btVector3& to, std::uint32_t mask, const core::GameObject* ignore)
        : ClosestConvexResultCallback(from, to), mask_(mask), ignore_(ignore) {}

    // Bullet asks this for a broadphase candidate before the costly shape test, so a refused
    // object is not swept against.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object && acceptsObject(*object, mask_, ignore_);
    }
    // Returning the closest fraction unchanged leaves the sweep's limit where it was, so bodies
    // further along can still be recorded.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        // Touching at the very start means the ball began inside (or against) that body.
        if (result.m_hitFraction <= 0.0f) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

private:
    std::uint32_t mask_;
    const core::GameObject* ignore_;
};

bool present(const std::shared_ptr<core::GameObject>& o) { return o && !o->isDestroyed() && o->activeInHierarchy(); }

}  // namespace

// The world keeps raw pointers to the dispatcher, broadphase, solver and configuration, so these
// must be built first; the member order in the header ensures it.
PhysicsWorld::PhysicsWorld(core::Engine& engine)
    : engine_(engine),
      configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      ghostCallback_(std::make_unique<btGhostPairCallback>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       configuration_.get())) {
    world_->setGravity(btVector3(0.0f, -9.81f, 0.0f));
    // Bullet's ghost objects learn of their overlaps through this callback. The pair cache keeps a
    // raw pointer to it, so ghostCallback_ has to outlive broadphase_, which the destructor resets
    // while the callback still exists.
    broadphase_->getOverlappingPairCache()->setInternalGhostPairCallback(ghostCallback_.get());
    // Static bodies only move when their object does, and then we update them ourselves.
    world_->setForceUpdateAllAabbs(false);
    // dirty_ starts out true, so the first sync walks the scene whatever this count is.
    seenChanges_ = Collider::changeCount();
    engine_.provide<PhysicsWorld>(*this);
}

// Bodies go first, while listeners are still registered and can get bodyRemoving. The list is then
// copied and cleared before worldClosing, so a listener that removes itself in that call finds an
// empty list and does not disturb the loop. Listeners whose object has been freed get no closing
// call.
PhysicsWorld::~PhysicsWorld() {
    engine_.removeSystem(*this);
    engine_.withdraw<PhysicsWorld>(*this);
    for (auto& entry : entries_) removeBodies(*entry);
    const std::vector<Listener> closing = listeners_;
    listeners_.clear();
    for (const Listener& l : closing)
        if (!l.alive.expired()) l.listener->worldClosing(*this);
    moving_.clear();
    gone_.clear();
    entries_.clear();
    changed_.clear();
    byObject_.clear();
    // The world goes before the parts it points to, because its destructor can still use the
    // broadphase and dispatcher.
    world_.reset();
    solver_.reset();
    broadphase_.reset();
    dispatcher_.reset();
    configuration_.reset();
}

glm::vec3 PhysicsWorld::gravity() const { return toGlm(world_->getGravity()); }

void PhysicsWorld::setGravity(glm::vec3 gravity) {
    if (!finite(gravity)) {
        core::Log::warning("PHYSICS", "gravity that is not finite is ignored");
        return;
    }
    world_->setGravity(toBt(gravity));
}

int PhysicsWorld::objectCount() const { return world_->getNumCollisionObjects(); }

void PhysicsWorld::sceneLoaded(core::Engine&) { dirty_ = true; }

// Never while a sync walks the entries (a listener's call may ask for a body or a ray): the
// walk would lose its place. What changed meanwhile is found at the next sync.
bool PhysicsWorld::changesPending() const { return !syncing_ && (dirty_ || Collider::changeCount() != seenChanges_); }

// The map is keyed by address, and a new object may be allocated where a freed one stood.
// Comparing with the entry's live object keeps the newcomer from inheriting the old entry.
BodyEntry* PhysicsWorld::entryFor(const core::GameObject& object) const {
    auto it = byObject_.find(&object);
    if (it == byObject_.end() || it->second->liveObject() != &object) return nullptr;
    return it->second;
}

void PhysicsWorld::discover() {
    // Taken before the walk, so a change noted while it runs makes changesPending() true again.
    seenChanges_ = Collider::changeCount();
    dirty_ = false;
    std::vector<std::unique_ptr<BodyEntry>> next;
    next.reserve(entries_.size());
    std::unordered_map<const core::GameObject*, BodyEntry*> index;
    std::unordered_map<BodyEntry*, std::size_t> slot;
    for (std::size_t i = 0; i < entries_.size(); ++i) slot[entries_[i].get()] = i;
    engine_.forEachObject(true, [&](core::GameObject& o) {
        const std::vector<Collider*> colliders = o.getComponents<Collider>();
        if (colliders.empty()) return true;
        std::unique_ptr<BodyEntry> entry;
        // Moving the entry out leaves a null in entries_, which marks it as found; whatever is
        // still non-null after the walk gets its bodies removed.
        if (BodyEntry* known = entryFor(o)) entry = std::move(entries_[slot[known]]);
        if (!entry) entry = std::make_unique<BodyEntry>(o, changed_);
        entry->setComponents(colliders, o.getComponent<RigidBody>());
        index[&o] = entry.get();
        next.push_back(std::move(entry));
        return true;
    });
    // What the walk did not find has lost its colliders or its object.
    for (auto& gone : entries_)
        if (gone) removeBodies(*gone);
    entries_ = std::move(next);
    byObject_ = std::move(index);
    // Everything is looked at once, in scene order, so bodies enter Bullet alike on every run.
    for (BodyEntry* e : changed_) e->takenOffList();
    changed_.clear();
    for (auto& e : entries_) e->markChanged();
    // moving_ may still point to entries freed just above, so it has to be refilled before its
    // pointers are followed again.
    movingStale_ = true;
}

// Returns copies because the calls made from such a list may add or remove listeners. Callers
// check listening() again before each call, so a listener removed earlier in the loop is only
// compared by address and not called.
std::vector<PhysicsWorld::Listener> PhysicsWorld::listenersOf(const core::GameObject* object) const {
    std::vector<Listener> out;
    for (const Listener& l : listeners_)
        if (l.object == object && !l.alive.expired()) out.push_back(l);
    return out;
}

bool PhysicsWorld::listening(const BodyListener* listener) const {
    return std::any_of(listeners_.begin(), listeners_.end(), [&](const Listener& l) { return l.listener == listener; });
}

void PhysicsWorld::build(BodyEntry& entry, core::GameObject& object) {
    entry.build(*world_, object, nextId_);
    movingStale_ = true;
    if (btRigidBody* body = entry.body())
        for (const Listener& l : listenersOf(&object))
            if (listening(l.listener)) l.listener->bodyAdded(*this, *body);
}

// Listeners are told before the body leaves the world, so they can still let go of whatever they
// tied to it. keepMotion is true only when update() removes a body to build it again at once.
void PhysicsWorld::removeBodies(BodyEntry& entry, bool keepMotion) {
    if (btRigidBody* body = entry.body())
        for (const Listener& l : listenersOf(entry.key()))
            if (listening(l.listener)) l.listener->bodyRemoving(*this, *body);
    entry.remove(*world_, keepMotion);
    movingStale_ = true;
}

void PhysicsWorld::sync() {
    // A listener called from update() may cast a ray, which can lead back here; the nested call
    // returns, and the ray meets the bodies as they stand so far.
    if (syncing_) return;
    if (changesPending()) discover();
    if (changed_.empty()) return;
    syncing_ = true;
    // What a listener's call changes meanwhile lands on the fresh list, for the next sync.
    std::vector<BodyEntry*> batch;
    batch.swap(changed_);
    bool dropped = false;
    for (BodyEntry* e : batch) {
        e->takenOffList();
        if (!update(*e)) {
            dropped = true;
            // Entries are freed together in dropGone() after the loop, so that none is destroyed
            // while the batch is being walked.
            gone_.push_back(e);
        }
    }
    syncing_ = false;
    if (dropped) dropGone();
}

// An object that is merely not wanted keeps its entry and returns true. A rebuild takes two steps:
// the removal leaves no built body, so the second chain of tests builds a new one. An object that
// only moved therefore goes straight to pushFromObject, while one that moved and needs a rebuild
// passes through removeBodies and build and is not pushed as well.
bool PhysicsWorld::update(BodyEntry& e) {
    std::shared_ptr<core::GameObject> object = e.lock();
    // A destroyed object never comes back: its entry goes with its bodies.
    if (!object || object->isDestroyed()) {
        removeBodies(e);
        return false;
    }
    const bool wanted = e.wanted(*object);
    if (!wanted && !e.built()) return true;
    const bool placeChanged = e.placeChanged(*object);
    if (e.built() && !wanted) {
        removeBodies(e);
    } else if (e.built() && e.needsRebuild(*object, placeChanged)) {
        removeBodies(e, true);
    }
    if (wanted && !e.built()) {
        build(e, *object);
    } else if (e.built() && placeChanged) {
        e.pushFromObject(*world_, *object);
    }
    return true;
}

void PhysicsWorld::dropGone() {
    std::vector<BodyEntry*> gone;
    gone.swap(gone_);
    // The map slot is erased only if it still holds this entry, as the address may by now belong
    // to another object's entry. This has to come before the erase from entries_, which frees e.
    for (BodyEntry* e : gone)
        if (auto it = byObject_.find(e->key()); it != byObject_.end() && it->second == e) byObject_.erase(it);
    std::erase_if(entries_, [&](const std::unique_ptr<BodyEntry>& e) {
        return std::find(gone.begin(), gone.end(), e.get()) != gone.end();
    });
    std::erase_if(moving_, [&](BodyEntry* e) { return std::find(gone.begin(), gone.end(), e) != gone.end(); });
}

// Builds at once instead of waiting for a sync. While a sync is running no scene walk is made, so
// an object that has no entry yet gives nullptr until a later call.
btRigidBody* PhysicsWorld::bodyOf(core::GameObject& object) {
    if (changesPending()) discover();
    BodyEntry* entry = entryFor(object);
    if (!entry) return nullptr;
    if (!entry->built() && entry->wanted(object)) build(*entry, object);
    return entry->body();
}

void PhysicsWorld::rebuild(core::GameObject& object) {
    if (changesPending()) discover();
    // An object without an entry has no body to renew, and the request is dropped.
    if (BodyEntry* entry = entryFor(object)) entry->requestRebuild();
}

void PhysicsWorld::addBodyListener(core::GameObject& object, BodyListener& listener) {
    // A listener watches one object at a time: adding it for a second object ends the first
    // registration.
    if (listening(&listener)) removeBodyListener(listener);
    listeners_.push_back(Listener{&object, object.weak_from_this(), &listener});
    if (btRigidBody* body = bodyOf(object); body && listening(&listener)) listener.bodyAdded(*this, *body);
}

void PhysicsWorld::removeBodyListener(BodyListener& listener) {
    std::erase_if(listeners_, [&](const Listener& l) { return l.listener == &listener; });
}

void PhysicsWorld::fixedStep(core::Engine&, double stepSeconds) {
    // The negated comparison also catches NaN, which is not greater than anything; infinity needs
    // the second test.
    if (!(stepSeconds > 0.0) || !std::isfinite(stepSeconds)) return;
    sync();
    // Walks a copy, since beforeStep may add or remove listeners: those removed meanwhile are
    // skipped, those added wait for the next step.
    for (const Listener& l : std::vector<Listener>(listeners_)) {
        if (l.alive.expired() || !listening(l.listener)) continue;
        BodyEntry* entry = entryFor(*l.object);
        if (entry && entry->body()) l.listener->beforeStep(*this, *entry->body(), stepSeconds);
    }
    // With zero as the substep limit, Bullet takes a single step of exactly the given length and
    // carries no time over: 0.02 s is simulated as one 0.02 s step.
    world_->stepSimulation(static_cast<btScalar>(stepSeconds), 0, static_cast<btScalar>(stepSeconds));
    if (movingStale_) {
        moving_.clear();
        for (auto& e : entries_)
            if (e->motion() == BodyEntry::Motion::Dynamic && e->body()) moving_.push_back(e.get());
        movingStale_ = false;
    }
    for (BodyEntry* e : moving_)
        if (core::GameObject* object = e->liveObject()) e->pullToObject(*object);
    // Comes last, when Bullet has finished stepping and dynamic objects have their new places, so
    // scripts see this step's poses.
    deliver(contacts_.update(*dispatcher_));
}

// The locked pointers keep both objects in memory through the pair's calls. Presence is checked
// when a pair's turn comes, so a script that destroys an object silences later pairs with it. The
// second object's scripts are listed only after the first side's calls have run.
void PhysicsWorld::deliver(const std::vector<ContactTracker::Started>& started) {
    core::ScriptRunner& scripts = engine_.scripts();
    for (const ContactTracker::Started& s : started) {
        std::shared_ptr<core::GameObject> first = s.first.lock();
        std::shared_ptr<core::GameObject> second = s.second.lock();
        if (!present(first) || !present(second)) continue;
        // Both sides hear of the pair, even when the first side's call destroyed its object.
        for (const auto& c : scriptsOf(*first)) {
            if (s.trigger) {
                scripts.deliverTriggerEnter(*c->asScript(), *second);
            } else {
                scripts.deliverContact(*c->asScript(), *second);
            }
        }
        for (const auto& c : scriptsOf(*second)) {
            if (s.trigger) {
                scripts.deliverTriggerEnter(*c->asScript(), *first);
            } else {
                scripts.deliverContact(*c->asScript(), *first);
            }
        }
    }
}

bool PhysicsWorld::raycast(glm::vec3 from, glm::vec3 to, RaycastHit* hit, std::uint32_t layerMask,
                           const core::GameObject* ignore) {
    if (!finite(from) || !finite(to)) {
        core::Log::warning("PHYSICS", "a raycast with an end point that is not finite hits nothing");
        return false;
    }
    const float length = glm::length(to - from);
    if (length < 1e-6f) return false;
    // changesPending() covers a loaded scene and collider changes; a non-empty changed_ covers
    // known objects that have changed since the last sync.
    if (changesPending() || !changed_.empty()) sync();
    LayerRayCallback callback(toBt(from), toBt(to), layerMask, ignore);
    world_->rayTest(toBt(from), toBt(to), callback);
    core::GameObject* object = callback.hitObject();
    if (!object) return false;
    if (hit) {
        hit->point = toGlm(callback.m_hitPointWorld);
        const glm::vec3 n = toGlm(callback.m_hitNormalWorld);
        // Normalizing a vector of almost no length would give NaN, so the normal stays zero
        // instead.
        hit->normal = glm::length(n) > 1e-6f ? glm::normalize(n) : glm::vec3(0.0f);
        hit->fraction = callback.m_closestHitFraction;
        // The fraction is a share of the whole segment: 0.25 of an 8 m ray is 2 m.
        hit->distance = callback.m_closestHitFraction * length;
        hit->object = object;
    }
    return true;
}

bool PhysicsWorld::sphereCast(glm::vec3 from, glm::vec3 to, float radius, RaycastHit* hit, std::uint32_t layerMask,
                              const core::GameObject* ignore) {
    if (!finite(from) || !finite(to) || !std::isfinite(radius)) {
        core::Log::warning("PHYSICS", "a sphere cast with a value that is not finite hits nothing");
        return false;
    }
    const float length = glm::length(to - from);
    if (length < 1e-6f) return false;
    if (changesPending() || !changed_.empty()) sync();
    // A zero or negative radius is raised to 0.01, so the ball always has some size.
    btSphereShape ball(std::max(0.01f, radius));
    const btTransform start(btQuaternion::getIdentity(), toBt(from));
    const btTransform end(btQuaternion::getIdentity(), toBt(to));
    LayerSweepCallback callback(toBt(from), toBt(to), layerMask, ignore);
    world_->convexSweepTest(&ball, start, end, callback);
    if (!callback.hasHit() || !callback.m_hitCollisionObject) return false;
    const auto* tag = static_cast<const BodyTag*>(callback.m_hitCollisionObject->getUserPointer());
    core::GameObject* owner = tag ? tag->object : nullptr;
    if (!owner) return false;
    if (hit) {
        const float f = callback.m_closestHitFraction;
        // From x = 0 to x = 10 with f = 0.4 the centre stops at x = 4; with a radius of 1 the
        // touched surface may be as far on as x = 5.
        hit->point = glm::mix(from, to, f);
        const glm::vec3 n = toGlm(callback.m_hitNormalWorld);
        hit->normal = glm::length(n) > 1e-6f ? glm::normalize(n) : glm::vec3(0.0f);
        hit->fraction = f;
        hit->distance = f * length;
        hit->object = owner;
    }
    return true;
}

}  // namespace physics
