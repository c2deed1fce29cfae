#pragma once

#include <glm/glm.hpp>

#include <array>

namespace render {

class Mesh;
class ParticleEmitter;

// The six clip planes of a view-projection, for skipping what a camera cannot see. Tests are
// conservative: a box or sphere touching the frustum counts as visible, so nothing pops at
// the screen's edges.
class Frustum {
public:
    explicit Frustum(const glm::mat4& viewProjection);

    bool boxVisible(const glm::vec3& lo, const glm::vec3& hi) const;
    bool sphereVisible(const glm::vec3& centre, float radius) const;

    // The world box around a local box under a transform.
    static void worldBox(const glm::mat4& model, const glm::vec3& localLo, const glm::vec3& localHi, glm::vec3& lo,
                         glm::vec3& hi);
    // The world box holding every particle of an emitter with its size and streak; false when
    // it has none.
    static bool particleBox(const ParticleEmitter& emitter, glm::vec3& lo, glm::vec3& hi);

private:
    // Normal (xyz) and offset (w): a point is inside when dot(n, p) + w >= 0 for all six.
    std::array<glm::vec4, 6> planes_;
};

}  // namespace render
