#pragma once

#include "platform/core/Bindings.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"

#include <string_view>
#include <vector>

// How the menu's panels lead to one another: a button bound to Switch hides some objects and
// shows others. Hides first, so an object in both lists ends up shown.
class PanelSwitch : public core::ScriptOf<PanelSwitch> {
public:
    static constexpr std::string_view kClassName = "PanelSwitch";
    static void bind(core::Bindings& b) { b.add("Switch", &PanelSwitch::Switch); }

    std::vector<core::Ref<core::GameObject>> hide;
    std::vector<core::Ref<core::GameObject>> show;

    void Switch();
};
