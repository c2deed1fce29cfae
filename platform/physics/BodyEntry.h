#pragma once

#include "platform/core/ObjectWatcher.h"
#include "platform/physics/BodyShape.h"

#include <LinearMath/btTransform.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <vector>

class btCollisionObject;
class btDiscreteDynamicsWorld;
class btPairCachingGhostObject;
class btRigidBody;

namespace core {
class Component;
class GameObject;
}  // namespace core

namespace physics {

class BodyEntry;
class Collider;
class RigidBody;

// What a Bullet object's user pointer points at: its entry, its object while that lives (so
// queries read it without taking a reference), an id that is new for every build (so a body
// that comes back counts as a new partner for contacts), whether it is a trigger volume and
// whether its shape is boxes only.
struct BodyTag {
    BodyEntry* entry = nullptr;
    core::GameObject* object = nullptr;
    std::uint64_t id = 0;
    bool trigger = false;
    bool boxes = false;
};

// The physics world's record of one object with colliders: the components it was built from
// and, while the object is shown, its Bullet body (for the solid colliders) and its ghost
// volume (for the trigger colliders). Holds the object and its components weakly, so an
// object that is gone is noticed and never touched.
//
// It watches its object: whatever may change the body (a move of the object or a parent, a
// new parent, being shown, hidden or destroyed, components enabled, added or destroyed)
// puts the entry once on its world's list of changed entries, and only those are looked at
// by the next sync. The entry's own pull of a dynamic body's place does not count.
class BodyEntry final : public core::ObjectWatcher {
public:
    enum class Motion { Static, Kinematic, Dynamic };

    BodyEntry(core::GameObject& object, std::vector<BodyEntry*>& changed);
    ~BodyEntry();
    BodyEntry(const BodyEntry&) = delete;
    BodyEntry& operator=(const BodyEntry&) = delete;

    // For lookups only; the object may be gone.
    const core::GameObject* key() const { return key_; }
    std::shared_ptr<core::GameObject> lock() const { return object_.lock(); }
    // The object until it is freed, then nullptr.
    core::GameObject* liveObject() const { return live_; }

    void objectChanged(core::GameObject& object) override;
    // Puts the entry on the changed list unless it is there.
    void markChanged();
    // The sync took it off the list.
    void takenOffList() { listed_ = false; }

    // The object's colliders and first rigid body as the scene walk found them. A change
    // makes the next sync rebuild the body.
    void setComponents(const std::vector<Collider*>& colliders, RigidBody* rigidBody);
    void requestRebuild() {
        rebuildRequested_ = true;
        markChanged();
    }

    // The object is shown and has at least one enabled collider.
    bool wanted(const core::GameObject& object) const;
    // The object or one of its parents moved, turned, scaled or changed parent since the place
    // was last pushed or pulled. Compares local values only, so hundreds of still walls cost
    // no matrix arithmetic.
    bool placeChanged(const core::GameObject& object) const;
    // Built from other components, another scale (looked at only when the place changed) or
    // on request.
    bool needsRebuild(const core::GameObject& object, bool placeChanged) const;
    // Built for the current components (possibly into nothing, when no collider could be made).
    bool built() const { return built_; }

    void build(btDiscreteDynamicsWorld& world, core::GameObject& object, std::uint64_t& nextId);
    // keepMotion: a rebuilt body carries on at the old one's velocities; a hidden one starts
    // still when it is shown again.
    void remove(btDiscreteDynamicsWorld& world, bool keepMotion = false);

    // Before a step, when the place changed: static, kinematic and trigger parts follow the
    // object; a dynamic body whose object was moved by a script jumps there.
    void pushFromObject(btDiscreteDynamicsWorld& world, core::GameObject& object);
    // After a step: the object follows its dynamic body, unless the body has slept since
    // the last pull and so has not moved.
    void pullToObject(core::GameObject& object);

    btRigidBody* body() const { return body_.get(); }
    btCollisionObject* ghostObject() const;
    Motion motion() const { return motion_; }

private:
    std::vector<Collider*> enabledColliders() const;
    btTransform bodyTransform(const glm::vec3& position, const glm::quat& rotation) const;
    void buildBody(btDiscreteDynamicsWorld& world, core::GameObject& object, const std::vector<Collider*>& solids,
                   std::uint64_t& nextId);
    void buildGhost(btDiscreteDynamicsWorld& world, core::GameObject& object, const std::vector<Collider*>& triggers,
                    std::uint64_t& nextId);

    const core::GameObject* key_;
    std::weak_ptr<core::GameObject> object_;
    core::GameObject* live_;
    std::vector<BodyEntry*>* changed_;
    bool listed_ = false;
    bool pulling_ = false;
    bool awakeAtLastPull_ = true;
    std::vector<std::weak_ptr<core::Component>> colliders_;
    // The same components, read only while their weak pointers have not expired.
    std::vector<Collider*> rawColliders_;
    std::weak_ptr<core::Component> rigidBody_;
    RigidBody* rawRigidBody_ = nullptr;
    bool rebuildRequested_ = false;
    bool built_ = false;

    // What the current build used.
    std::vector<const Collider*> builtColliders_;
    bool builtWithRigidBody_ = false;
    glm::vec3 builtScale_{1.0f};
    glm::vec3 origin_{0.0f};
    Motion motion_ = Motion::Static;
    // The object's place as last pushed or pulled, to notice scripts moving it.
    glm::vec3 lastPosition_{0.0f};
    glm::quat lastRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    struct Stamp {
        const core::GameObject* node;
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };
    void stamp(const core::GameObject& object);
    // The local values of the object and each of its parents, as last pushed or pulled.
    std::vector<Stamp> stamps_;

    BodyShape solidShape_;
    BodyShape triggerShape_;
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btPairCachingGhostObject> ghost_;
    BodyTag bodyTag_;
    BodyTag ghostTag_;
};

}  // namespace physics
