#pragma once

#include "platform/core/ScriptOf.h"

#include <glm/glm.hpp>

#include <memory>
#include <string_view>

namespace render {
class SkyMaterial;
}

// Sits on an environment's scenery. When the scenery is shown it gives the scene's
// Environment and Light that environment's ambient light, fog and sun, matched to the sky
// the level run chose (day or dusk); a sky that is not one of its own becomes its day sky.
class SceneryLook : public core::ScriptOf<SceneryLook> {
public:
    static constexpr std::string_view kClassName = "SceneryLook";

    struct Mood {
        std::shared_ptr<render::SkyMaterial> sky;
        glm::vec3 ambient{0.5f};
        glm::vec3 fogColor{0.8f};
        glm::vec3 light{1.0f};
        float lightIntensity = 0.75f;
    };

    Mood day;
    Mood dusk;
    float fogDensity = 0.005f;

    // Applies the look now.
    void apply();

protected:
    void onCreate() override { apply(); }
};
