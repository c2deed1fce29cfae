#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace render {

// Triangles for the GPU: positions, unit normals, uvs (v down, (0,0) the image's top-left),
// optional vertex colours and 32-bit indices, counter-clockwise seen from the front. The id
// and version key the renderer's GPU copy; every setData bumps the version.
class Mesh {
public:
    struct Bounds {
        glm::vec3 min{0.0f};
        glm::vec3 max{0.0f};
        glm::vec3 center() const { return (min + max) * 0.5f; }
        glm::vec3 size() const { return max - min; }
    };

    explicit Mesh(std::string name = "mesh");

    // Centred on the origin.
    static std::shared_ptr<Mesh> box(glm::vec3 size);
    // In the xz plane facing +y, centred, `subdivisions` quads along each side.
    static std::shared_ptr<Mesh> plane(float width, float depth, int subdivisions);
    // Along y, centred, with caps.
    static std::shared_ptr<Mesh> cylinder(float radius, float height, int segments);
    // `segments` around, half as many from pole to pole.
    static std::shared_ptr<Mesh> sphere(float radius, int segments);
    // For meshes built at run time (tracks, terrain). Missing normals are computed from the
    // triangles, missing uvs are zero; bad input (mismatched arrays, indices out of range, a
    // partial triangle) is logged and dropped, never drawn.
    static std::shared_ptr<Mesh> fromData(std::string name, std::vector<glm::vec3> positions,
                                          std::vector<std::uint32_t> indices, std::vector<glm::vec3> normals = {},
                                          std::vector<glm::vec2> uvs = {}, std::vector<glm::vec4> colors = {});

    // Same repairs as fromData.
    void setData(std::vector<glm::vec3> positions, std::vector<std::uint32_t> indices,
                 std::vector<glm::vec3> normals = {}, std::vector<glm::vec2> uvs = {},
                 std::vector<glm::vec4> colors = {});

    const std::string& name() const { return name_; }
    const std::vector<glm::vec3>& positions() const { return positions_; }
    const std::vector<glm::vec3>& normals() const { return normals_; }
    const std::vector<glm::vec2>& uvs() const { return uvs_; }
    // Empty, or one per vertex.
    const std::vector<glm::vec4>& colors() const { return colors_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    std::size_t vertexCount() const { return positions_.size(); }
    std::size_t triangleCount() const { return indices_.size() / 3; }
    const Bounds& bounds() const { return bounds_; }

    std::uint64_t id() const { return id_; }
    std::uint64_t version() const { return version_; }

private:
    std::string name_;
    std::vector<glm::vec3> positions_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec2> uvs_;
    std::vector<glm::vec4> colors_;
    std::vector<std::uint32_t> indices_;
    Bounds bounds_;
    std::uint64_t id_;
    std::uint64_t version_ = 0;
};

}  // namespace render
