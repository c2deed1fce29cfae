/*
 * Finds a script's operation by its qualified name and calls it with a loosely typed argument.
 * invoke() looks under the class name the target reports, compares the argument's kind with the
 * one stored by add(), and only then runs the call inside ScriptGuard. The comparison has to come
 * first because the stored calls unpack the value with std::get, which throws on a mismatch.
 */
#include "platform/core/Bindings.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Script.h"
#include "platform/core/ScriptGuard.h"

namespace core {
namespace {

std::string_view kindName(ArgKind kind) {
    switch (kind) {
    case ArgKind::None: return "no argument";
    case ArgKind::Int: return "an integer";
    case ArgKind::String: return "a string";
    }
    return "no argument";
}

ArgKind kindOf(const BindArg& arg) {
    if (std::holds_alternative<int>(arg)) return ArgKind::Int;
    if (std::holds_alternative<std::string>(arg)) return ArgKind::String;
    return ArgKind::None;
}

}  // namespace

bool Bindings::isRegistered(std::string_view className) const { return registered_.contains(className); }

const Bindings::Binding* Bindings::find(std::string_view className, std::string_view operation) const {
    std::string key;
    key.reserve(className.size() + operation.size() + 1);
    // Must build the key just as put() does: "Row" and "show" give "Row.show". The extra reserved
    // byte is for the dot.
    key.append(className).append(".").append(operation);
    return find(key);
}

const Bindings::Binding* Bindings::find(std::string_view qualified) const {
    auto it = bindings_.find(qualified);
    return it == bindings_.end() ? nullptr : &it->second;
}

std::vector<std::string> Bindings::operationsOf(std::string_view className) const {
    std::vector<std::string> ops;
    // The map is sorted by key, so the names come out alphabetically and not in the order bind()
    // listed them.
    for (const auto& [key, b] : bindings_)
        if (b.className == className) ops.push_back(b.operation);
    return ops;
}

bool Bindings::invoke(Script& target, std::string_view operation, const BindArg& arg) const {
    const Binding* b = find(target.className(), operation);
    const std::string qualified = std::string(target.className()) + "." + std::string(operation);
    if (!b) {
        Log::error("CORE", qualified + " is not a bound operation (called on '" + target.gameObject().name() +
                               "'); list it in " + std::string(target.className()) + "::bind");
        return false;
    }
    if (kindOf(arg) != b->kind) {
        Log::error("CORE", qualified + " takes " + std::string(kindName(b->kind)) + " but was called with " +
                               std::string(kindName(kindOf(arg))));
        return false;
    }
    return ScriptGuard::run(target, qualified, [&] { b->call(target, arg); });
}

}  // namespace core
