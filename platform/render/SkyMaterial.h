#pragma once

#include <glm/glm.hpp>

#include <array>
#include <memory>

namespace ui {
class Sprite;
}

namespace render {

// The sky behind a camera that clears to Sky. Gradient: horizon colour at the horizon, blending
// to the top colour straight up and the bottom colour straight down, |elevation|^exponent.
// Cube: six square faces of one size, in the order +x, -x, +y, -y, +z, -z; bad faces fall
// back to the gradient with a log line.
class SkyMaterial {
public:
    enum class Kind { Gradient, Cube };

    Kind kind = Kind::Gradient;
    glm::vec3 topColor{0.25f, 0.5f, 0.9f};
    glm::vec3 horizonColor{0.8f, 0.9f, 1.0f};
    glm::vec3 bottomColor{0.8f, 0.85f, 0.9f};
    float exponent = 1.0f;
    std::array<std::shared_ptr<ui::Sprite>, 6> faces;

    static std::shared_ptr<SkyMaterial> gradient(glm::vec3 top, glm::vec3 horizon, glm::vec3 bottom,
                                                 float exponent = 1.0f);
    static std::shared_ptr<SkyMaterial> cube(std::array<std::shared_ptr<ui::Sprite>, 6> faces);

    // The gradient's colour looking along `direction` (any length); the sky shader's formula.
    glm::vec3 gradientColor(glm::vec3 direction) const;
    // The exponent the shader uses: positive and finite.
    float safeExponent() const;
};

}  // namespace render
