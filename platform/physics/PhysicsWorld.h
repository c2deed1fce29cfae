#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/physics/ContactTracker.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class btBroadphaseInterface;
class btCollisionDispatcher;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btGhostPairCallback;
class btRigidBody;
class btSequentialImpulseConstraintSolver;

namespace core {
class Engine;
class GameObject;
}  // namespace core

namespace physics {

class BodyEntry;
class BodyListener;

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    // 0 at `from`, 1 at `to`.
    float fraction = 0.0f;
    // Good until the end of the frame.
    core::GameObject* object = nullptr;
};

// Rigid bodies for the scene's colliders, stepped once per fixed step of game time. The app
// adds it with engine.addSystem. Each fixedStep: bodies are brought in line with the scene
// (bodies for objects that were shown or got colliders, none for hidden or destroyed ones,
// static and kinematic bodies moved to their objects), body listeners (vehicles) take their
// turn, the world steps once, dynamic bodies move their objects, and then the pairs that
// started touching are delivered to every script on both objects: onContact for solid pairs,
// onTriggerEnter when a body first overlaps a trigger volume. A pair is delivered once when it
// starts touching, whatever its number of contact points. Both sides hear of a pair even when
// the first side's call destroys its object; a pair whose object was destroyed or hidden
// before its turn is skipped. Scripts may destroy objects in these calls: bodies only ever go
// at the next sync, never inside Bullet.
//
// Not owned by the engine: destroy it before its engine (it takes itself out of the engine's
// systems). While it lives it is the engine's service<PhysicsWorld>(), for scripts that need
// the physics.
class PhysicsWorld : public core::EngineSystem {
public:
    static constexpr std::uint32_t kAllLayers = 0xffffffffu;

    explicit PhysicsWorld(core::Engine& engine);
    core::SystemPhase phase() const override { return core::SystemPhase::Simulation; }
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void fixedStep(core::Engine& engine, double stepSeconds) override;
    void sceneLoaded(core::Engine& engine) override;

    // The closest solid body along the segment whose object's layer is in layerMask (bit per
    // layer 0..31) and that is neither `ignore` nor inside it. Trigger volumes are not hit.
    // Bodies stand where their objects stand now, moved since the last step or not. `hit` may
    // be null.
    bool raycast(glm::vec3 from, glm::vec3 to, RaycastHit* hit, std::uint32_t layerMask = kAllLayers,
                 const core::GameObject* ignore = nullptr);

    // A ball of `radius` swept from `from` to `to`, stopping at the first solid body it would
    // touch, under the same rules as raycast. hit->point is the ball's centre where it stops
    // and hit->normal the surface's; a body the ball starts in is not hit.
    bool sphereCast(glm::vec3 from, glm::vec3 to, float radius, RaycastHit* hit, std::uint32_t layerMask = kAllLayers,
                    const core::GameObject* ignore = nullptr);

    btDiscreteDynamicsWorld& bullet() { return *world_; }
    glm::vec3 gravity() const;
    void setGravity(glm::vec3 gravity);

    // Brings the world in line with the scene now; fixedStep starts with it. Only objects
    // that changed since the last sync are looked at (see BodyEntry), so still and sleeping
    // bodies cost nothing.
    void sync();
    // The object's solid body, building it first if the object just got colliders or was just
    // shown; nullptr when it has none.
    btRigidBody* bodyOf(core::GameObject& object);
    // Builds the object's body again from its components at the next sync (after changing a
    // RigidBody's mass or a collider's size).
    void rebuild(core::GameObject& object);

    // Listeners are not owned; remove one before it dies.
    void addBodyListener(core::GameObject& object, BodyListener& listener);
    void removeBodyListener(BodyListener& listener);

    // Bodies and trigger volumes in the Bullet world.
    int objectCount() const;

private:
    struct Listener {
        const core::GameObject* object;
        std::weak_ptr<core::GameObject> alive;
        BodyListener* listener;
    };

    bool changesPending() const;
    void discover();
    // Brings one changed entry in line; false when its object is gone for good.
    bool update(BodyEntry& entry);
    void dropGone();
    BodyEntry* entryFor(const core::GameObject& object) const;
    void build(BodyEntry& entry, core::GameObject& object);
    void removeBodies(BodyEntry& entry, bool keepMotion = false);
    std::vector<Listener> listenersOf(const core::GameObject* object) const;
    bool listening(const BodyListener* listener) const;
    void deliver(const std::vector<ContactTracker::Started>& started);

    core::Engine& engine_;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btGhostPairCallback> ghostCallback_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    // In scene order, so that bodies enter Bullet in the same order on every run.
    std::vector<std::unique_ptr<BodyEntry>> entries_;
    std::unordered_map<const core::GameObject*, BodyEntry*> byObject_;
    // Entries whose objects changed since the last sync (each once); the rest cost nothing.
    std::vector<BodyEntry*> changed_;
    std::vector<BodyEntry*> gone_;
    // The entries with dynamic bodies, which the step moves; made again after builds.
    std::vector<BodyEntry*> moving_;
    bool movingStale_ = true;
    std::uint64_t seenChanges_ = 0;
    bool dirty_ = true;
    bool syncing_ = false;
    std::uint64_t nextId_ = 0;
    ContactTracker contacts_;
    std::vector<Listener> listeners_;
};

}  // namespace physics
