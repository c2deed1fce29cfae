#pragma once

#include "platform/core/Bindings.h"
#include "platform/core/ScriptOf.h"

#include <string>
#include <string_view>

// A button's way to reach the car on show, which the scene cannot bind to directly since the
// player picks it: Run() calls `operation` ("Class.operation", no argument) through the
// bindings on the shown car's script of that class. A car without that script is logged once
// and nothing runs.
class ShownCarAction : public core::ScriptOf<ShownCarAction> {
public:
    static constexpr std::string_view kClassName = "ShownCarAction";
    static void bind(core::Bindings& b) { b.add("Run", &ShownCarAction::Run); }

    std::string operation;

    void Run();

private:
    bool warned_ = false;
};
