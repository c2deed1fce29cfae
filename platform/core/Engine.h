#pragma once

#include "platform/core/Bindings.h"
#include "platform/core/GameObject.h"
#include "platform/core/GameTime.h"
#include "platform/core/Input.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Scheduler.h"
#include "platform/core/ServiceRegistry.h"
#include "platform/core/ScriptRunner.h"
#include "platform/core/TaskRunner.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace core {

class CloneScope;
class EngineSystem;

// The world: the loaded scenes and their objects, the clock, the script lifecycle, scheduled
// calls, deferred tasks and the main-thread queue. frame() is the frame order.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // One frame of `realDelta` real seconds.
    void frame(double realDelta);

    GameTime& time() { return time_; }
    const GameTime& time() const { return time_; }
    Bindings& bindings() { return bindings_; }
    SceneManager& scenes() { return scenes_; }
    const SceneManager& scenes() const { return scenes_; }
    Scheduler& scheduler() { return scheduler_; }
    TaskRunner& tasks() { return tasks_; }
    ScriptRunner& scripts() { return scripts_; }
    MainThreadQueue& mainThread() { return mainThread_; }
    Input& input() { return input_; }
    const Input& input() const { return input_; }

    // The engine's services by type: engine.provide<PhysicsWorld>(physics), then
    // engine.service<PhysicsWorld>() anywhere that has the engine (null when none).
    template <class T>
    void provide(T& impl) {
        services_.provide<T>(impl);
    }
    template <class T>
    void withdraw(T& impl) {
        services_.withdraw<T>(impl);
    }
    template <class T>
    T* service() const {
        return services_.service<T>();
    }
    // The engine's own T, made on the first ask: the default of a service nobody provided.
    template <class T, class... Args>
    T& fallback(Args&&... args) {
        return services_.fallback<T>(std::forward<Args>(args)...);
    }

    // Systems are not owned; remove one before it dies. They run by their phase, then by
    // `order`, then in the order they were added. Adding or removing one during a frame is a
    // programmer error.
    void addSystem(EngineSystem& system, int order = 0);
    void removeSystem(EngineSystem& system);

    // A new object, a child of `parent` or else a root of the scene being built (during a
    // load) or of the active scene.
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    // A copy of the object and its subtree with copies of their components. References
    // inside the copy that point into the original subtree point into the copy. Without a
    // parent the copy is a root placed where the original is in the world.
    GameObject& clone(GameObject& original, GameObject* parent = nullptr);
    // Reads as destroyed at once; onDestroy runs and the memory goes at the end of the frame.
    void destroy(GameObject& object);
    void destroy(Component& component);
    void processDestroyQueue();
    // Moves the object's root into the scene that scene loads leave alone.
    void keepAcrossLoads(GameObject& object);

    // Searches the loaded scenes (the active one first), parents before children. Objects
    // that are hidden in the hierarchy are skipped unless includeInactive.
    GameObject* find(std::string_view name, bool includeInactive = false) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    // "Canvas/Panel/Play" from a scene root, "**/Play": the first object of that name
    // anywhere, or "**/Row/Label": a child path under the first such object that has it.
    // Hidden objects included.
    GameObject* findByPath(std::string_view path) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        forEachObject(includeInactive, [&](GameObject& o) {
            found = o.getComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        forEachObject(includeInactive, [&](GameObject& o) {
            for (T* t : o.getComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    // Visits objects in search order until visit returns false.
    void forEachObject(bool includeInactive, const std::function<bool(GameObject&)>& visit) const;

    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Called by SceneManager once a new scene is built.
    void notifySceneLoaded();

private:
    void runFixedSteps();
    template <class Hook>
    void eachSystem(Hook hook);
    std::shared_ptr<GameObject> copyTree(const GameObject& original, CloneScope& scope,
                                         std::vector<std::pair<const GameObject*, GameObject*>>& pairs);

    // Declared first so that it outlives everything that may log through scripts.
    Bindings bindings_;
    ServiceRegistry services_;
    GameTime time_;
    MainThreadQueue mainThread_;
    Input input_;
    ScriptRunner scripts_;
    Scheduler scheduler_;
    TaskRunner tasks_;
    SceneManager scenes_;
    struct SystemEntry {
        EngineSystem* system;
        int order;
    };
    std::vector<SystemEntry> systems_;
    bool inFrame_ = false;
    std::vector<std::shared_ptr<GameObject>> destroyQueue_;
    std::vector<std::shared_ptr<Component>> componentDestroyQueue_;
    bool quitRequested_ = false;
};

}  // namespace core
