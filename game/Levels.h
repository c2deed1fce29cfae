#pragma once

#include "platform/core/ScriptOf.h"

#include <string_view>

// Notes on the console when its object touches the finish; takes no part in the outcome.
class Levels : public core::ScriptOf<Levels> {
public:
    static constexpr std::string_view kClassName = "Levels";

protected:
    void onContact(core::GameObject& other) override;
};
