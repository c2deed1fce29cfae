#pragma once

#include "platform/core/BindArg.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace core {

class Script;

// The public operations of every script class, by "Class.operation". Buttons, animation
// events, scheduled calls and the scenario runner call scripts through here.
//
// A script class lists its operations in `static void bind(Bindings&)`; the class is
// registered the first time one of its scripts is added to an object.
class Bindings {
public:
    struct Binding {
        std::string className;
        std::string operation;
        ArgKind kind = ArgKind::None;
        std::function<void(Script&, const BindArg&)> call;
    };

    template <class T>
    void add(std::string_view operation, void (T::*fn)()) {
        put<T>(operation, ArgKind::None, [fn](Script& s, const BindArg&) { (static_cast<T&>(s).*fn)(); });
    }
    template <class T>
    void add(std::string_view operation, void (T::*fn)(int)) {
        put<T>(operation, ArgKind::Int,
               [fn](Script& s, const BindArg& a) { (static_cast<T&>(s).*fn)(std::get<int>(a)); });
    }
    template <class T>
    void add(std::string_view operation, void (T::*fn)(const std::string&)) {
        put<T>(operation, ArgKind::String,
               [fn](Script& s, const BindArg& a) { (static_cast<T&>(s).*fn)(std::get<std::string>(a)); });
    }
    template <class T>
    void add(std::string_view operation, void (T::*fn)(std::string)) {
        put<T>(operation, ArgKind::String,
               [fn](Script& s, const BindArg& a) { (static_cast<T&>(s).*fn)(std::get<std::string>(a)); });
    }

    template <class T>
    void ensureRegistered() {
        if (registered_.insert(std::string(T::kClassName)).second) T::bind(*this);
    }
    bool isRegistered(std::string_view className) const;

    // "Class.operation", or nullptr.
    const Binding* find(std::string_view className, std::string_view operation) const;
    const Binding* find(std::string_view qualified) const;
    std::vector<std::string> operationsOf(std::string_view className) const;

    // Calls the operation on the script inside the error guard. A missing operation or an
    // argument of the wrong kind is logged as an error and nothing runs. Returns whether
    // the call ran to its end.
    bool invoke(Script& target, std::string_view operation, const BindArg& arg = {}) const;

private:
    template <class T>
    void put(std::string_view operation, ArgKind kind, std::function<void(Script&, const BindArg&)> call) {
        std::string key = std::string(T::kClassName) + "." + std::string(operation);
        bindings_[key] = Binding{std::string(T::kClassName), std::string(operation), kind, std::move(call)};
    }

    std::map<std::string, Binding, std::less<>> bindings_;
    std::set<std::string, std::less<>> registered_;
};

}  // namespace core
