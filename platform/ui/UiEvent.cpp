/*
 * Keeps callbacks in one list and runs them in order when the event fires. An entry is either a
 * code listener or a target object with the name of an operation, and a set listener is what tells
 * the two apart. The form of a binding is checked when it is added, but its script is looked up at
 * each call, so the script may come later.
 */
#include "platform/ui/UiEvent.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Script.h"
#include "platform/core/ScriptGuard.h"

namespace ui {
namespace {

// Destroyed scripts are passed over, so a live one of the same class further along is found
// instead.
core::Script* scriptOfClass(const core::GameObject& target, std::string_view className) {
    for (const auto& c : target.components())
        if (core::Script* s = c->asScript(); s && !s->isDestroyed() && s->className() == className) return s;
    return nullptr;
}

}  // namespace

void UiEvent::addListener(std::function<void()> listener) {
    // An empty function must not get in, as invoke would take its entry for a binding.
    if (!listener) {
        core::Log::warning("UI", "an empty listener was not added to the event");
        return;
    }
    entries_.push_back(Entry{std::move(listener), {}, {}, {}});
}

void UiEvent::addBinding(core::GameObject& target, std::string qualifiedOperation, core::BindArg arg) {
    // The first dot splits the name: "Door.open" is accepted, while "Door", ".open" and "Door."
    // are refused. invoke searches for the dot again without a check and relies on this one.
    const auto dot = qualifiedOperation.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == qualifiedOperation.size()) {
        core::Log::error("UI", "binding '" + qualifiedOperation + "' on '" + target.name() +
                                   "' is not of the form Class.operation; not added");
        return;
    }
    entries_.push_back(Entry{{}, core::Ref<core::GameObject>(target), std::move(qualifiedOperation), std::move(arg)});
}

void UiEvent::invoke(const core::GameObject& owner) const {
    // A copy, so listeners may add to or clear the event while it runs.
    const std::vector<Entry> entries = entries_;
    for (const Entry& e : entries) {
        if (e.listener) {
            core::ScriptGuard::run(owner.name(), "UiEvent", "listener", e.listener);
            continue;
        }
        core::GameObject* target = e.target.get();
        if (!target) {
            core::Log::error("UI", "'" + owner.name() + "' calls " + e.operation + " on an object that is gone");
            continue;
        }
        const auto dot = e.operation.find('.');
        const std::string_view className = std::string_view(e.operation).substr(0, dot);
        core::Script* script = scriptOfClass(*target, className);
        if (!script) {
            core::Log::error("UI", "'" + owner.name() + "' calls " + e.operation + " but '" + target->name() +
                                       "' has no " + std::string(className) + " script");
            continue;
        }
        target->engine().bindings().invoke(*script, std::string_view(e.operation).substr(dot + 1), e.arg);
    }
}

}  // namespace ui
