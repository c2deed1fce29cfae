#pragma once

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace physics {

// Triangles for a static mesh collider: positions and three indices per triangle. Built by
// the caller from whatever holds the geometry (a render mesh's positions() and indices()).
class TriangleMesh {
public:
    TriangleMesh() = default;
    // Bad input is logged and dropped: a partial triangle at the end, triangles whose indices
    // lie out of range or whose corners are not finite.
    TriangleMesh(std::vector<glm::vec3> positions, std::vector<std::uint32_t> indices, std::string name = "mesh");

    const std::string& name() const { return name_; }
    const std::vector<glm::vec3>& positions() const { return positions_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    std::size_t triangleCount() const { return indices_.size() / 3; }
    bool empty() const { return indices_.empty(); }

private:
    std::string name_;
    std::vector<glm::vec3> positions_;
    std::vector<std::uint32_t> indices_;
};

}  // namespace physics
