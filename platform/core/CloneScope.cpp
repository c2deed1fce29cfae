/*
 * Keeps, for one clone, the table from originals to their copies and the redirects that copied
 * references asked for. Scopes nest per thread: each remembers the one before it and hides it
 * until it ends.
 */
#include "platform/core/CloneScope.h"

#include <utility>
#include <vector>

namespace core {
namespace {
thread_local CloneScope* g_active = nullptr;
}

CloneScope::CloneScope() : previous_(g_active) { g_active = this; }

CloneScope::~CloneScope() {
    // resolve() may have ended this scope already, so the previous one is restored only while this
    // one is still active.
    if (g_active == this) g_active = previous_;
}

CloneScope* CloneScope::active() { return g_active; }

void CloneScope::mapObject(const GameObject* original, std::shared_ptr<GameObject> copy) {
    objects_[original] = std::move(copy);
}

void CloneScope::mapComponent(const Component* original, std::shared_ptr<Component> copy) {
    // Overwrites an earlier entry, so a component can be announced with null and given its real
    // copy later.
    components_[original] = std::move(copy);
}

bool CloneScope::mapsObject(const GameObject* original) const { return objects_.contains(original); }
bool CloneScope::mapsComponent(const Component* original) const { return components_.contains(original); }

std::shared_ptr<GameObject> CloneScope::objectFor(const GameObject* original) const {
    auto it = objects_.find(original);
    return it == objects_.end() ? nullptr : it->second;
}

std::shared_ptr<Component> CloneScope::componentFor(const Component* original) const {
    auto it = components_.find(original);
    return it == components_.end() ? nullptr : it->second;
}

void CloneScope::defer(const void* slot, std::function<void(const CloneScope&)> fixup) {
    // One request per slot: a newer one replaces the older, and after resolve() new ones are
    // dropped.
    if (!resolved_) fixups_[slot] = std::move(fixup);
}

void CloneScope::withdraw(const void* slot) { fixups_.erase(slot); }

void CloneScope::move(const void* from, const void* to, std::function<void(const CloneScope&)> fixup) {
    fixups_.erase(from);
    defer(to, std::move(fixup));
}

void CloneScope::resolve() {
    // The scope ends first, so that the fix-ups' own assignments register nothing.
    if (g_active == this) g_active = previous_;
    resolved_ = true;
    // Moved out first, so that a fix-up that leads to withdraw() cannot change the map being
    // walked.
    auto pending = std::move(fixups_);
    fixups_.clear();
    for (auto& [slot, fixup] : pending) fixup(*this);
}

}  // namespace core
