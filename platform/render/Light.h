#pragma once

#include "platform/core/ComponentOf.h"

#include <glm/glm.hpp>

#include <string_view>

namespace render {

// The scene's directional light, shining along its object's forward (+z). The first active
// one counts.
class Light : public core::ComponentOf<Light> {
public:
    static constexpr std::string_view kTypeName = "Light";

    glm::vec3 color{1.0f};
    float intensity = 1.0f;
};

}  // namespace render
