#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Reads a script's scene references. A reference that is not set (or whose object is gone)
// is reported once per reference as a warning ending in "<i>" + the script object's name +
// "</i>", and the caller skips that step; per-frame reads therefore warn once, not every frame.
class SceneRefCheck {
public:
    explicit SceneRefCheck(std::string tag) : tag_(std::move(tag)) {}

    template <class T>
    T* get(const core::Ref<T>& ref, std::string_view field, const core::GameObject& owner) {
        if (T* target = ref.get()) return target;
        report(std::string(field) + " is not set", owner);
        return nullptr;
    }

    template <class T>
    T* at(const std::vector<core::Ref<T>>& list, std::size_t index, std::string_view field,
          const core::GameObject& owner) {
        const std::string name = std::string(field) + "[" + std::to_string(index) + "]";
        if (index >= list.size()) {
            report(name + " is not in the list", owner);
            return nullptr;
        }
        return get(list[index], name, owner);
    }

    // Child `index` of parent, or nullptr (reported) when parent has no such child.
    core::GameObject* child(core::GameObject& parent, std::size_t index, const core::GameObject& owner);

    // Shows or hides the object behind ref.
    template <class T>
    void setActive(const core::Ref<T>& ref, std::string_view field, const core::GameObject& owner, bool active) {
        if (T* target = get(ref, field, owner)) objectOf(*target).setActive(active);
    }

    void report(const std::string& what, const core::GameObject& owner);

private:
    static core::GameObject& objectOf(core::GameObject& object) { return object; }
    static core::GameObject& objectOf(core::Component& component) { return component.gameObject(); }

    std::string tag_;
    std::set<std::string, std::less<>> reported_;
};
