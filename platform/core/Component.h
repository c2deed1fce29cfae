#pragma once

#include <memory>
#include <string_view>

namespace core {

class GameObject;
class Script;
class Transform;

// Anything attached to a scene object: scripts, UI elements, colliders, audio sources.
// Components are created through GameObject::addComponent and owned by their object.
class Component : public std::enable_shared_from_this<Component> {
public:
    virtual ~Component() = default;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);

    // True from the moment this component or its object is destroyed.
    bool isDestroyed() const;

    virtual std::string_view typeName() const = 0;
    // A copy for GameObject cloning; ComponentOf and ScriptOf write it.
    virtual std::shared_ptr<Component> cloneComponent() const = 0;

    virtual Script* asScript() { return nullptr; }

protected:
    Component() = default;
    // A copy belongs to no object yet and keeps only the settings.
    Component(const Component& other) : std::enable_shared_from_this<Component>(), enabled_(other.enabled_) {}
    // Once it has its object, when added or made by a clone: where a component joins what its
    // engine keeps of its kind.
    virtual void attached() {}

private:
    friend class GameObject;
    friend class Engine;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool destroyed_ = false;
};

}  // namespace core
