#pragma once

#include "platform/core/ScriptOf.h"

#include <string_view>

// Hides its object once it has been shown for `seconds` of game time: a message that pops up
// and goes. Shown again, it stays for as long again.
class AutoHide : public core::ScriptOf<AutoHide> {
public:
    static constexpr std::string_view kClassName = "AutoHide";

    double seconds = 4.0;

protected:
    void onUpdate() override;

private:
    double shown_ = 0.0;
};
