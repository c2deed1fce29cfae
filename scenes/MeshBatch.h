#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace render {
class Mesh;
}

// Many coloured primitives merged into one vertex-coloured mesh, so a forest or a car body
// is one draw instead of hundreds. Parts are unit shapes placed by centre, size and rotation.
class MeshBatch {
public:
    // Cone: a cylinder whose top closes to a point (pines, mountains, noses).
    enum class Shape { Box, Cylinder, Sphere, Cone };
    // Coarse: few facets, for the thousands of props of a landscape; fine for close-ups.
    enum class Detail { Fine, Coarse };

    explicit MeshBatch(Detail detail = Detail::Fine) : detail_(detail) {}

    // size: the part's full extent along its own x, y, z (a cylinder stands along y).
    void add(Shape shape, glm::vec3 centre, glm::vec3 size, glm::vec4 colour,
             glm::quat rotation = glm::quat(1, 0, 0, 0));
    // Any mesh under any transform, painted one colour.
    void add(const render::Mesh& mesh, const glm::mat4& transform, glm::vec4 colour);
    // The next parts are placed inside this frame (an object's position, heading and scale).
    void setFrame(const glm::mat4& frame) { frame_ = frame; }

    bool empty() const { return indices_.empty(); }
    // The merged mesh; the batch is left empty.
    std::shared_ptr<render::Mesh> take(std::string name);

private:
    Detail detail_;
    glm::mat4 frame_{1.0f};
    std::vector<glm::vec3> positions_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec4> colours_;
    std::vector<std::uint32_t> indices_;
};
