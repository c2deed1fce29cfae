#pragma once

#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace core {

// The engine's own services, one per type: whoever makes a service provides it, whoever
// needs it asks the engine it runs in. Nothing here is process-wide, so two engines side by
// side (tests, tools) each see their own. The registry owns nothing; a provider withdraws
// its service before it dies.
class ServiceRegistry {
public:
    template <class T>
    void provide(T& impl) {
        set(typeid(T), &impl);
    }

    // Withdraws only if `impl` is still the one provided, so a provider that was replaced
    // cannot remove its successor on the way out.
    template <class T>
    void withdraw(T& impl) {
        unset(typeid(T), &impl);
    }

    template <class T>
    T* service() const {
        return static_cast<T*>(get(typeid(T)));
    }

    // The one T this registry keeps, made from `args` on the first ask and gone with the
    // registry: what callers fall back on when nobody provided a service. Main thread only.
    template <class T, class... Args>
    T& fallback(Args&&... args) {
        if (void* kept = findKept(typeid(T))) return *static_cast<T*>(kept);
        auto made = std::make_shared<T>(std::forward<Args>(args)...);
        T& ref = *made;
        kept_.push_back({typeid(T), std::move(made)});
        return ref;
    }

private:
    struct Entry {
        std::type_index type;
        void* impl;
    };
    void set(std::type_index type, void* impl);
    void unset(std::type_index type, const void* impl);
    void* get(std::type_index type) const;
    void* findKept(std::type_index type) const;

    struct Kept {
        std::type_index type;
        std::shared_ptr<void> impl;
    };
    std::vector<Entry> entries_;
    std::vector<Kept> kept_;
};

}  // namespace core
