/*
 * Builds sky descriptions and evaluates the gradient on the CPU, sharing the exponent guard with
 * the sky shader so both agree.
 */
#include "platform/render/SkyMaterial.h"

#include <cmath>

namespace render {

std::shared_ptr<SkyMaterial> SkyMaterial::gradient(glm::vec3 top, glm::vec3 horizon, glm::vec3 bottom, float exponent) {
    auto sky = std::make_shared<SkyMaterial>();
    sky->kind = Kind::Gradient;
    sky->topColor = top;
    sky->horizonColor = horizon;
    sky->bottomColor = bottom;
    sky->exponent = exponent;
    return sky;
}

std::shared_ptr<SkyMaterial> SkyMaterial::cube(std::array<std::shared_ptr<ui::Sprite>, 6> faces) {
    auto sky = std::make_shared<SkyMaterial>();
    sky->kind = Kind::Cube;
    sky->faces = std::move(faces);
    return sky;
}

// Zero, negative, tiny, NaN or infinite exponents become 1, a linear blend.
float SkyMaterial::safeExponent() const { return (std::isfinite(exponent) && exponent > 0.01f) ? exponent : 1.0f; }

glm::vec3 SkyMaterial::gradientColor(glm::vec3 direction) const {
    const float len = glm::length(direction);
    // A zero or non-finite direction counts as level and gives the horizon colour.
    const float y = (len > 1e-12f && std::isfinite(len)) ? direction.y / len : 0.0f;
    // With y -0.5 and exponent 2, t is 0.25: a quarter of the way from horizon to bottom.
    const float t = std::pow(std::abs(y), safeExponent());
    return glm::mix(horizonColor, y >= 0.0f ? topColor : bottomColor, t);
}

}  // namespace render
