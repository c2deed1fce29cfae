/*
 * Gathers many coloured shapes into shared vertex and index arrays and hands them over as one
 * mesh. A shape is a cached unit mesh scaled, turned and moved into place; both add overloads end
 * in the same copying loop, which applies the current frame, corrects normals and shifts indices.
 * The position, normal and colour arrays grow together, one entry each per vertex, and every index
 * points into them. take passes the arrays on and leaves the batch ready for more parts.
 */
#include "scenes/MeshBatch.h"

#include "platform/render/Mesh.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace {

// Radius 0.5, from y -0.5 to the tip at 0.5, with a base.
std::shared_ptr<render::Mesh> unitCone(int segments) {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<std::uint32_t> indices;
    // A side that moves in by 0.5 while rising by 1 has the normal (1, 0.5) in outward and upward
    // terms, hence 0.5 as the y part before normalizing.
    const float slope = 0.5f;  // radius over height
    for (int i = 0; i < segments; ++i) {
        const float a0 = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / static_cast<float>(segments);
        const float am = 0.5f * (a0 + a1);
        const auto base = static_cast<std::uint32_t>(positions.size());
        // One facet per segment: the tip takes the facet's middle normal, so it shades evenly.
        positions.push_back({0.5f * std::sin(a0), -0.5f, 0.5f * std::cos(a0)});
        positions.push_back({0.5f * std::sin(a1), -0.5f, 0.5f * std::cos(a1)});
        positions.push_back({0.0f, 0.5f, 0.0f});
        normals.push_back(glm::normalize(glm::vec3(std::sin(a0), slope, std::cos(a0))));
        normals.push_back(glm::normalize(glm::vec3(std::sin(a1), slope, std::cos(a1))));
        normals.push_back(glm::normalize(glm::vec3(std::sin(am), slope, std::cos(am))));
        indices.insert(indices.end(), {base, base + 1, base + 2});
    }
    // The base has its own rim vertices, because its normals point down while the sides' point
    // outwards. With 10 segments the sides use indices 0 to 29, the centre is 30 and the rim 31 to
    // 40.
    const auto centre = static_cast<std::uint32_t>(positions.size());
    positions.push_back({0.0f, -0.5f, 0.0f});
    normals.push_back({0, -1, 0});
    for (int i = 0; i < segments; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        positions.push_back({0.5f * std::sin(a), -0.5f, 0.5f * std::cos(a)});
        normals.push_back({0, -1, 0});
    }
    for (int i = 0; i < segments; ++i) {
        const auto a = centre + 1 + static_cast<std::uint32_t>(i);
        // The remainder closes the ring: with 10 segments the last triangle joins rim vertex 40
        // back to 31. The order centre, b, a makes the base face down.
        const auto b = centre + 1 + static_cast<std::uint32_t>((i + 1) % segments);
        indices.insert(indices.end(), {centre, b, a});
    }
    return render::Mesh::fromData("cone", std::move(positions), std::move(indices), std::move(normals));
}

// The unit shapes, made once per detail level.
const render::Mesh& unit(MeshBatch::Shape shape, MeshBatch::Detail detail) {
    struct Set {
        std::shared_ptr<render::Mesh> box, cylinder, sphere, cone;
    };
    static const Set fine{render::Mesh::box(glm::vec3(1.0f)), render::Mesh::cylinder(0.5f, 1.0f, 12),
                          render::Mesh::sphere(0.5f, 12), unitCone(10)};
    // Reuses the fine box, as a box has no facets to save, so fine has to be declared first. Both
    // sets are built on the first call and live until the program ends.
    static const Set coarse{fine.box, render::Mesh::cylinder(0.5f, 1.0f, 6), render::Mesh::sphere(0.5f, 7),
                            unitCone(6)};
    const Set& s = detail == MeshBatch::Detail::Coarse ? coarse : fine;
    switch (shape) {
    case MeshBatch::Shape::Cone: return *s.cone;
    case MeshBatch::Shape::Cylinder: return *s.cylinder;
    case MeshBatch::Shape::Sphere: return *s.sphere;
    // Box leaves the switch for the final return, which also serves as the answer for a value
    // outside the enum.
    case MeshBatch::Shape::Box: break;
    }
    return *s.box;
}

}  // namespace

void MeshBatch::add(Shape shape, glm::vec3 centre, glm::vec3 size, glm::vec4 colour, glm::quat rotation) {
    // Read from right to left: scale, rotate, then move. A box of size (2, 1, 1) turned 90 degrees
    // about y at (5, 0, 0) reaches from -1 to 1 along z, still centred on x = 5.
    const glm::mat4 local =
        glm::translate(glm::mat4(1.0f), centre) * glm::mat4_cast(rotation) * glm::scale(glm::mat4(1.0f), size);
    add(unit(shape, detail_), local, colour);
}

void MeshBatch::add(const render::Mesh& mesh, const glm::mat4& transform, glm::vec4 colour) {
    const glm::mat4 m = frame_ * transform;
    // Under uneven scaling normals need the inverse transpose to stay at right angles to the
    // surface: a scale of (2, 1, 1) turns (1, 1, 0) into (0.5, 1, 0). The matrix has to be
    // invertible, so no axis may have size 0.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
    // Taken before any vertex is added, so the mesh's own indices can be shifted: with 24 vertices
    // already in the batch, its index 3 becomes 27.
    const auto base = static_cast<std::uint32_t>(positions_.size());
    const auto& positions = mesh.positions();
    const auto& normals = mesh.normals();
    for (std::size_t i = 0; i < positions.size(); ++i) {
        positions_.push_back(glm::vec3(m * glm::vec4(positions[i], 1.0f)));
        // A mesh with too few normals gets straight up for the rest, as does a normal too short to
        // normalize, so the arrays stay equally long.
        const glm::vec3 n = i < normals.size() ? normalMatrix * normals[i] : glm::vec3(0, 1, 0);
        const float length = glm::length(n);
        normals_.push_back(length > 1e-6f ? n / length : glm::vec3(0, 1, 0));
        colours_.push_back(colour);
    }
    // A mirroring transform turns the triangles inside out; keep them facing outwards.
    const bool mirrored = glm::determinant(glm::mat3(m)) < 0.0f;
    const auto& indices = mesh.indices();
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        indices_.push_back(base + indices[i]);
        indices_.push_back(base + indices[mirrored ? i + 2 : i + 1]);
        indices_.push_back(base + indices[mirrored ? i + 1 : i + 2]);
    }
}

std::shared_ptr<render::Mesh> MeshBatch::take(std::string name) {
    // Sized before positions_ is moved from, as its length is not dependable afterwards. All
    // vertices share one texture coordinate, since the colour comes from the vertices.
    std::vector<glm::vec2> uvs(positions_.size(), glm::vec2(0.0f));
    auto mesh = render::Mesh::fromData(std::move(name), std::move(positions_), std::move(indices_), std::move(normals_),
                                       std::move(uvs), std::move(colours_));
    // A moved-from vector may hold anything valid, so clearing is what guarantees an empty batch.
    // The frame stays set and applies to the next parts too.
    positions_.clear();
    normals_.clear();
    colours_.clear();
    indices_.clear();
    return mesh;
}
