#pragma once

#include "platform/core/ComponentOf.h"
#include "platform/render/SkyMaterial.h"

#include <glm/glm.hpp>

#include <memory>
#include <string_view>

namespace render {

// Scene-wide lighting and atmosphere; the first active one counts, and a scene without one
// gets these defaults. Fog is exp2: colour = mix(fogColor, lit, exp(-(density x distance)^2)).
class Environment : public core::ComponentOf<Environment> {
public:
    static constexpr std::string_view kTypeName = "Environment";

    glm::vec3 ambientColor{0.4f, 0.42f, 0.48f};
    bool fog = false;
    glm::vec3 fogColor{0.8f, 0.85f, 0.9f};
    float fogDensity = 0.01f;
    // Null: a default blue gradient.
    std::shared_ptr<SkyMaterial> sky;

    // How much of the surface colour survives at `distance`: 1 near, towards 0 far.
    float fogVisibility(float distance) const;
};

}  // namespace render
