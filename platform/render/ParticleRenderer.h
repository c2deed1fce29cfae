#pragma once

#include "platform/render/Gl.h"
#include "platform/render/ShaderProgram.h"

#include <glm/glm.hpp>

#include <vector>

namespace render {

class ParticleEmitter;

// Draws an emitter's particles in one instanced call: camera-facing quads with a soft round
// falloff (or stretched along each particle's motion on screen, for streaks), fading in and
// out over their life, fogged like the scene, depth-tested but not writing depth.
class ParticleRenderer {
public:
    struct Fog {
        bool enabled = false;
        glm::vec3 color{0.0f};
        float density = 0.0f;
    };

    ParticleRenderer();
    ~ParticleRenderer();
    ParticleRenderer(const ParticleRenderer&) = delete;
    ParticleRenderer& operator=(const ParticleRenderer&) = delete;

    bool valid() const { return program_.valid(); }
    void draw(const ParticleEmitter& emitter, const glm::mat4& view, const glm::mat4& projection, const Fog& fog);

private:
    ShaderProgram program_;
    GLuint vao_ = 0;
    GLuint corners_ = 0;
    GLuint instances_ = 0;
    std::vector<float> scratch_;
};

}  // namespace render
