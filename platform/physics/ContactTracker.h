#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

class btDispatcher;

namespace core {
class GameObject;
}  // namespace core

namespace physics {

// Which pairs of bodies touch, step after step, read from Bullet's contact manifolds once the
// step is over. A pair starts touching when one of its contact points comes within a
// centimetre, and stays touching until Bullet drops its last point, so a resting body does
// not flicker in and out of contact.
class ContactTracker {
public:
    struct Started {
        // For a trigger entry, `first` is the trigger's object.
        std::weak_ptr<core::GameObject> first;
        std::weak_ptr<core::GameObject> second;
        bool trigger = false;
    };

    // The pairs that touch after this step and did not before it, in Bullet's order.
    std::vector<Started> update(btDispatcher& dispatcher);
    void clear() { touching_.clear(); }

private:
    struct Key {
        std::uint64_t low;
        std::uint64_t high;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<std::uint64_t>()(k.low * 0x9E3779B97F4A7C15ull ^ k.high);
        }
    };
    struct Pair {
        Key key;
        std::weak_ptr<core::GameObject> first;
        std::weak_ptr<core::GameObject> second;
        bool trigger;
        float closest;
        bool wasTouching;
    };

    std::unordered_set<Key, KeyHash> touching_;
    std::unordered_set<Key, KeyHash> next_;
    std::vector<Pair> pairs_;
};

}  // namespace physics
