/*
 * Looks up a child, giving null when it is missing or destroyed, and logs each distinct problem
 * once per checker.
 */
#include "platform/core/SceneRefCheck.h"

#include "platform/core/Log.h"

core::GameObject* SceneRefCheck::child(core::GameObject& parent, std::size_t index, const core::GameObject& owner) {
    if (index < parent.childCount() && !parent.child(index).isDestroyed()) return &parent.child(index);
    report("'" + parent.name() + "' has no child " + std::to_string(index), owner);
    return nullptr;
}

void SceneRefCheck::report(const std::string& what, const core::GameObject& owner) {
    // insert yields false for a text already in the set, which ends repeats here.
    if (!reported_.insert(what).second) return;
    core::Log::warning(tag_, what + " on <i>" + owner.name() + "</i>");
}
