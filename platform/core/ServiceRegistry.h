#pragma once

#include <typeindex>
#include <vector>

namespace core {

// The engine's own services, one per type: whoever makes a service provides it, whoever
// needs it asks the engine it runs in. Nothing here is process-wide, so two engines side by
// side (tests, tools) each see their own. The registry owns nothing; a provider withdraws
// its service before it dies.
class ServiceRegistry {
public:
    template <class T>
    void provide(T& impl) { set(typeid(T), &impl); }

    // Withdraws only if `impl` is still the one provided, so a provider that was replaced
    // cannot remove its successor on the way out.
    template <class T>
    void withdraw(T& impl) { unset(typeid(T), &impl); }

    template <class T>
    T* service() const { return static_cast<T*>(get(typeid(T))); }

private:
    struct Entry {
        std::type_index type;
        void* impl;
    };
    void set(std::type_index type, void* impl);
    void unset(std::type_index type, const void* impl);
    void* get(std::type_index type) const;

    std::vector<Entry> entries_;
};

}  // namespace core
