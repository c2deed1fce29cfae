#pragma once

#include "platform/core/CloneScope.h"
#include "platform/core/Component.h"
#include "platform/core/RefError.h"

#include <cstddef>
#include <memory>
#include <type_traits>

namespace core {

class GameObject;

// A weak reference to a scene object or a component. It reads as empty from the moment its
// target is destroyed (not only once the memory is gone), so scripts never touch a dead
// object. A pointer taken from get() is good until the end of the frame.
//
// When the tree holding a Ref is cloned, a Ref that points into that tree is redirected to
// the copy (see CloneScope).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}                       // NOLINT: implicit so that `ref = nullptr` reads naturally
    Ref(T& target) : weak_(sharedOf(target)) {}  // NOLINT
    Ref(T* target) : weak_(target ? std::weak_ptr<T>(sharedOf(*target)) : std::weak_ptr<T>()) {}  // NOLINT
    Ref(const Ref& other) : weak_(other.weak_) { track(); }
    Ref(Ref&& other) noexcept : weak_(std::move(other.weak_)) {
        other.untrack();
        track();
    }
    Ref& operator=(const Ref& other) {
        if (this != &other) {
            weak_ = other.weak_;
            track();
        }
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            weak_ = std::move(other.weak_);
            other.untrack();
            track();
        }
        return *this;
    }
    ~Ref() { untrack(); }

    T* get() const {
        std::shared_ptr<T> target = weak_.lock();
        if (!target || target->isDestroyed()) return nullptr;
        return target.get();
    }
    explicit operator bool() const { return get() != nullptr; }
    // Reaching through an empty Ref throws (see RefError); the script guard ends that call.
    T* operator->() const { return &**this; }
    T& operator*() const {
        T* target = get();
        if (!target) RefError::throwEmpty(typeid(T));
        return *target;
    }
    void reset() { weak_.reset(); }

    // Same target, even after it died.
    bool sameTarget(const Ref& other) const {
        return !weak_.owner_before(other.weak_) && !other.weak_.owner_before(weak_);
    }

private:
    static std::shared_ptr<T> sharedOf(T& target) {
        if constexpr (std::is_base_of_v<Component, T>) {
            return std::static_pointer_cast<T>(static_cast<Component&>(target).shared_from_this());
        } else {
            return target.shared_from_this();
        }
    }

    void track() {
        CloneScope* scope = CloneScope::active();
        if (!scope) return;
        std::shared_ptr<T> target = weak_.lock();
        if (!target) return;
        T* raw = target.get();
        bool inside;
        if constexpr (std::is_base_of_v<Component, T>) {
            inside = scope->mapsComponent(raw);
        } else {
            inside = scope->mapsObject(raw);
        }
        if (!inside) return;
        scope->defer(this, [this, raw](const CloneScope& s) {
            if constexpr (std::is_base_of_v<Component, T>) {
                weak_ = std::static_pointer_cast<T>(s.componentFor(raw));
            } else {
                weak_ = s.objectFor(raw);
            }
        });
    }

    void untrack() {
        if (CloneScope* scope = CloneScope::active()) scope->withdraw(this);
    }

    std::weak_ptr<T> weak_;
};

}  // namespace core
