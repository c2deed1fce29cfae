#pragma once

#include <glm/glm.hpp>

#include <memory>

namespace ui {
class Sprite;
}

namespace render {

// How a mesh looks: colour x texture (tiled textureScale times across the uvs), lit by the
// scene's light and ambient unless unlit, plus emission. Transparent ones are blended and
// drawn back to front after the opaque ones, without writing depth.
class Material {
public:
    glm::vec4 color{1.0f};
    std::shared_ptr<ui::Sprite> texture;
    glm::vec2 textureScale{1.0f};
    bool unlit = false;
    bool transparent = false;
    glm::vec3 emission{0.0f};

    static std::shared_ptr<Material> create(glm::vec4 color) {
        auto m = std::make_shared<Material>();
        m->color = color;
        return m;
    }
};

}  // namespace render
