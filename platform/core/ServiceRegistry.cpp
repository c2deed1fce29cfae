/*
 * Looks services up by type with linear scans over two separate lists, provided pointers and kept
 * fallbacks.
 */
#include "platform/core/ServiceRegistry.h"

#include <algorithm>

namespace core {

void ServiceRegistry::set(std::type_index type, void* impl) {
    for (Entry& e : entries_)
        if (e.type == type) {
            // Replacing in place keeps one entry per type, so the latest provider wins.
            e.impl = impl;
            return;
        }
    entries_.push_back({type, impl});
}

void ServiceRegistry::unset(std::type_index type, const void* impl) {
    std::erase_if(entries_, [&](const Entry& e) { return e.type == type && e.impl == impl; });
}

void* ServiceRegistry::get(std::type_index type) const {
    for (const Entry& e : entries_)
        if (e.type == type) return e.impl;
    return nullptr;
}

// Ignores provided services; service() likewise never returns a kept object.
void* ServiceRegistry::findKept(std::type_index type) const {
    for (const Kept& k : kept_)
        if (k.type == type) return k.impl.get();
    return nullptr;
}

}  // namespace core
