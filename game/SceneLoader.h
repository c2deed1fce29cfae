#pragma once

#include "platform/core/Bindings.h"
#include "platform/core/ScriptOf.h"

#include <string>
#include <string_view>

// Loads the scene named sceneName sleepTime game seconds after it starts; an empty name
// loads nothing.
class SceneLoader : public core::ScriptOf<SceneLoader> {
public:
    static constexpr std::string_view kClassName = "SceneLoader";
    static void bind(core::Bindings& b) { b.add("LoadScene", &SceneLoader::LoadScene); }

    std::string sceneName;
    float sleepTime = 0;

    void LoadScene();

protected:
    void onStart() override;
};
