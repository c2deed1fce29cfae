#pragma once

#include "platform/core/Bindings.h"
#include "platform/core/ScriptOf.h"

#include <string_view>

// Starts the next snow level straight away, with the free car: what the front scene's play
// button does until the menu with its level choice and garage exists.
class QuickPlay : public core::ScriptOf<QuickPlay> {
public:
    static constexpr std::string_view kClassName = "QuickPlay";
    static void bind(core::Bindings& b) { b.add("Play", &QuickPlay::Play); }

    static constexpr int kGameplayScene = 2;

    void Play();
};
