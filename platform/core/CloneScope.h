#pragma once

#include <functional>
#include <memory>
#include <unordered_map>

namespace core {

class Component;
class GameObject;

// While an object tree is cloned, references inside the copied components that point into
// the original tree are redirected to the matching objects of the copy, as a designer expects
// of a cloned prefab (a row's script keeps pointing at its own row's labels). References to
// objects outside the cloned tree are kept as they are.
//
// Ref registers itself here when it is copied during a clone; the fix-ups run once every
// object and component of the copy exists.
class CloneScope {
public:
    CloneScope();
    ~CloneScope();
    CloneScope(const CloneScope&) = delete;
    CloneScope& operator=(const CloneScope&) = delete;

    static CloneScope* active();

    void mapObject(const GameObject* original, std::shared_ptr<GameObject> copy);
    void mapComponent(const Component* original, std::shared_ptr<Component> copy);
    bool mapsObject(const GameObject* original) const;
    bool mapsComponent(const Component* original) const;
    std::shared_ptr<GameObject> objectFor(const GameObject* original) const;
    std::shared_ptr<Component> componentFor(const Component* original) const;

    // A copied reference asks to be redirected; `slot` identifies it so that a reference
    // destroyed or moved before the fix-ups can withdraw or move its request.
    void defer(const void* slot, std::function<void(const CloneScope&)> fixup);
    void withdraw(const void* slot);
    void move(const void* from, const void* to, std::function<void(const CloneScope&)> fixup);

    // Runs the fix-ups and ends the scope.
    void resolve();

private:
    CloneScope* previous_;
    std::unordered_map<const GameObject*, std::shared_ptr<GameObject>> objects_;
    std::unordered_map<const Component*, std::shared_ptr<Component>> components_;
    std::unordered_map<const void*, std::function<void(const CloneScope&)>> fixups_;
    bool resolved_ = false;
};

}  // namespace core
