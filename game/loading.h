/*
 * Declares a script whose one action, bound under the name "loadscene", loads the menu scene.
 */
#pragma once

#include "platform/core/Bindings.h"
#include "platform/core/ScriptOf.h"

#include <string_view>

// The start-up scene's hand-over to the menu.
class loading : public core::ScriptOf<loading> {
public:
    static constexpr std::string_view kClassName = "loading";
    static void bind(core::Bindings& b) { b.add("loadscene", &loading::loadscene); }

    // The number loadscene() passes to the engine's scenes.
    static constexpr int kMenuScene = 1;

    void loadscene();
};
