#pragma once

#include "platform/core/Bindings.h"
#include "platform/core/Component.h"
#include "platform/core/ObjectWatcher.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace core {

class Engine;
class Scene;

// A scene object: name, tag, layer, active flag, transform, ordered children and components.
// Objects are made by Engine::createObject or Engine::clone and owned by their parent (or by
// their scene when they are roots). Scripts keep Ref<GameObject>, never a raw pointer across
// frames.
class GameObject : public std::enable_shared_from_this<GameObject> {
    struct Key {
        explicit Key() = default;
    };

public:
    GameObject(Key, Engine& engine, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    // Active in the hierarchy: this object and all its ancestors are active.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // True from the moment Engine::destroy is called on it or an ancestor.
    bool isDestroyed() const { return destroyed_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    GameObject& root();
    // nullptr makes it a root of its scene. With worldPositionStays the world position and
    // rotation are kept. Parenting to itself or a descendant is refused with an error.
    void setParent(GameObject* parent, bool worldPositionStays = false);
    std::size_t childCount() const { return children_.size(); }
    // Throws std::out_of_range for a bad index.
    GameObject& child(std::size_t index) const;
    const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }
    // "Panel/Row/Label": a descendant by names, hidden ones included; nullptr when absent.
    GameObject* findChild(std::string_view path) const;
    std::size_t siblingIndex() const;
    void setSiblingIndex(std::size_t index);
    // Names from the scene root joined by "/".
    std::string path() const;

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from core::Component");
        auto component = std::make_shared<T>(std::forward<Args>(args)...);
        T& added = *component;
        if constexpr (requires(Bindings & b) { T::bind(b); }) bindings().template ensureRegistered<T>();
        attachComponent(std::move(component));
        return added;
    }

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (!c->destroyed_)
                if (T* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->destroyed_)
                if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then its descendants in order; hidden ones only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (const auto& child : children_)
            if (!child->destroyed_)
                if (T* t = child->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    // One watcher per object, not owned; nullptr clears it. Clear it before the watcher dies.
    void setWatcher(ObjectWatcher* watcher);
    ObjectWatcher* watcher() const { return watcher_; }

    Engine& engine() const { return *engine_; }
    Scene* scene() const { return scene_; }
    // In a scene whose objects have been created.
    bool isLive() const;

private:
    friend class Component;
    friend class Engine;
    friend class Scene;
    friend class ScriptRunner;
    friend class Transform;

    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (destroyed_ || (!includeInactive && !activeInHierarchy_)) return;
        for (T* t : getComponents<T>()) out.push_back(t);
        for (const auto& child : children_) child->collectInChildren(out, includeInactive);
    }

    Bindings& bindings() const;
    void attachComponent(std::shared_ptr<Component> component);
    void adoptChild(std::shared_ptr<GameObject> child, std::size_t index);
    std::shared_ptr<GameObject> detach();
    void refreshActiveInHierarchy();
    void setSceneRecursive(Scene* scene);
    void markDestroyedRecursive();
    bool isAncestorOf(const GameObject& other) const;
    void tellWatcher() {
        if (watcher_) watcher_->objectChanged(*this);
    }
    // The place of this object and of its descendants may have changed: tells their watchers.
    void placeChanged();
    // This object's watched count (its own watcher and those below it) arrives at or leaves
    // its parents.
    void carryWatched(bool arriving);

    Engine* engine_;
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    Transform transform_;
    std::vector<std::shared_ptr<GameObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;
    ObjectWatcher* watcher_ = nullptr;
    // Watched objects below this one, so a move tells only the subtrees that have any.
    std::size_t watchedBelow_ = 0;
};

}  // namespace core
