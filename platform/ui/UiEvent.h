#pragma once

#include "platform/core/BindArg.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace ui {

// What a button press or a slider gesture calls: code listeners and bound script operations,
// in the order they were added.
class UiEvent {
public:
    void addListener(std::function<void()> listener);
    // "Class.operation" on the first script of that class on target, through the engine's
    // bindings. A target that is gone or has no such script is logged as an error when the
    // event fires.
    void addBinding(core::GameObject& target, std::string qualifiedOperation, core::BindArg arg = {});

    // Each listener runs inside the error guard, named after owner; a failing one does not
    // stop the others.
    void invoke(const core::GameObject& owner) const;

    std::size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }

private:
    struct Entry {
        std::function<void()> listener;
        core::Ref<core::GameObject> target;
        std::string operation;
        core::BindArg arg;
    };

    std::vector<Entry> entries_;
};

}  // namespace ui
