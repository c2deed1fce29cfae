#pragma once

#include "platform/render/Gl.h"
#include "platform/render/ShaderProgram.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <memory>

namespace render {

class SkyMaterial;

// Draws the sky as one full-screen triangle: each pixel's view direction comes from the
// inverse view-projection, so it works for any field of view, viewport or orthographic camera.
class SkyRenderer {
public:
    SkyRenderer();
    ~SkyRenderer();
    SkyRenderer(const SkyRenderer&) = delete;
    SkyRenderer& operator=(const SkyRenderer&) = delete;

    bool valid() const { return program_.valid(); }
    // Fills the current viewport where the depth buffer still holds the far plane (LEQUAL);
    // writes no depth.
    void draw(const SkyMaterial& sky, const glm::mat4& viewProjection);

private:
    // The cube texture of a Cube sky, rebuilt when its faces change; 0 when the faces are bad.
    GLuint cubeFor(const SkyMaterial& sky);

    ShaderProgram program_;
    GLuint vao_ = 0;
    GLuint cube_ = 0;
    const SkyMaterial* cubeOwner_ = nullptr;
    std::array<std::uint64_t, 6> cubeKeys_{};
    bool cubeBad_ = false;
};

}  // namespace render
