/*
 * Finds the body pairs that began to touch in the latest step. update() first folds Bullet's
 * manifolds into one record per pair with its smallest distance, then compares these with the
 * pairs remembered from the previous call. The new set replaces the old one at the end, so a pair
 * without contact points is forgotten and can start again later.
 */
#include "platform/physics/ContactTracker.h"

#include "platform/physics/BodyEntry.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>
#include <unordered_map>

namespace physics {

namespace {
// Points this close count as touching; Bullet keeps points a little apart as well.
constexpr float kTouchDistance = 0.01f;
}  // namespace

std::vector<ContactTracker::Started> ContactTracker::update(btDispatcher& dispatcher) {
    pairs_.clear();
    // A pair may have several manifolds (one per child of a compound); they count as one.
    std::unordered_map<Key, std::size_t, KeyHash> index;
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const auto* a = static_cast<const BodyTag*>(m->getBody0()->getUserPointer());
        const auto* b = static_cast<const BodyTag*>(m->getBody1()->getUserPointer());
        // An object's own body and ghost share an entry and are not partners, and two triggers do
        // not report each other.
        if (!a || !b || a->entry == b->entry || (a->trigger && b->trigger)) continue;
        float closest = m->getContactPoint(0).getDistance();
        for (int p = 1; p < points; ++p) closest = std::min(closest, m->getContactPoint(p).getDistance());
        if (b->trigger) std::swap(a, b);
        // Sorted ids make the key independent of Bullet's body order: 7 with 3 and 3 with 7 both
        // give {3, 7}.
        const Key key{std::min(a->id, b->id), std::max(a->id, b->id)};
        auto [it, inserted] = index.emplace(key, pairs_.size());
        if (!inserted) {
            pairs_[it->second].closest = std::min(pairs_[it->second].closest, closest);
            continue;
        }
        std::shared_ptr<core::GameObject> first = a->entry->lock();
        std::shared_ptr<core::GameObject> second = b->entry->lock();
        if (!first || !second) {
            // Marked as already touching, so a pair with a freed object is remembered but not
            // reported.
            pairs_.push_back(Pair{key, {}, {}, false, closest, true});
            continue;
        }
        pairs_.push_back(Pair{key, first, second, a->trigger, closest, touching_.contains(key)});
    }

    std::vector<Started> started;
    next_.clear();
    for (Pair& p : pairs_) {
        // The distance limit applies to new pairs only: at 0.02 a new pair is skipped, while one
        // that was touching stays.
        if (!p.wasTouching && p.closest > kTouchDistance) continue;
        next_.insert(p.key);
        if (!p.wasTouching) started.push_back(Started{std::move(p.first), std::move(p.second), p.trigger});
    }
    touching_.swap(next_);
    return started;
}

}  // namespace physics
