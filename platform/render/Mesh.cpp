/*
 * Builds triangle meshes on the CPU: boxes, planes, cylinders and spheres from a few sizes, or any
 * shape from a caller's arrays. The shape functions fill a Builder with vertices and triangles,
 * and its build passes them to Mesh::setData, which fromData uses as well, so both routes get the
 * same repairs. setData mends its own copies of the arrays first and assigns the members only at
 * the end, then raises the version so that a GPU copy can tell it is out of date.
 */
#include "platform/render/Mesh.h"

#include "platform/core/Log.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace render {

namespace {

constexpr const char* kTag = "RENDER";

// The counter is raised before it is returned, so ids start at 1, and being atomic it gives
// different values to callers on different threads.
std::uint64_t nextId() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A builder for the generators: vertices and triangles by index.
struct Builder {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> indices;

    // Pushes to the three arrays together, so they stay the same length, which setData demands,
    // and returns the index that triangle and quad take.
    std::uint32_t vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
        positions.push_back(p);
        normals.push_back(n);
        uvs.push_back(uv);
        return static_cast<std::uint32_t>(positions.size() - 1);
    }
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) { indices.insert(indices.end(), {a, b, c}); }
    // Corners counter-clockwise seen from the front.
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        // Split along the a-c diagonal; both halves keep the order of the corners, so they face
        // the same way.
        triangle(a, b, c);
        triangle(a, c, d);
    }
    // Moves the arrays out, so a Builder makes one mesh.
    std::shared_ptr<Mesh> build(std::string name) {
        auto mesh = std::make_shared<Mesh>(std::move(name));
        mesh->setData(std::move(positions), std::move(indices), std::move(normals), std::move(uvs));
        return mesh;
    }
};

// Zero, negative, infinite and NaN sizes are replaced by the fallback with a warning, so a
// generator still returns a usable shape.
float positiveOr(float value, float fallback, const char* what) {
    if (std::isfinite(value) && value > 0.0f) return value;
    core::Log::warning(kTag, std::string("mesh ") + what + " must be positive; using " + std::to_string(fallback));
    return fallback;
}

// The limits guard the generators' arithmetic as well as memory: a plane at 1024 subdivisions has
// 1025 x 1025 = 1,050,625 vertices, which 32-bit indices hold easily.
int clampCount(int value, int lo, int hi, const char* what) {
    if (value >= lo && value <= hi) return value;
    const int clamped = std::clamp(value, lo, hi);
    core::Log::warning(kTag, std::string("mesh ") + what + " " + std::to_string(value) + " out of range; using " +
                                 std::to_string(clamped));
    return clamped;
}

}  // namespace

Mesh::Mesh(std::string name) : name_(std::move(name)), id_(nextId()) {}

std::shared_ptr<Mesh> Mesh::box(glm::vec3 size) {
    // Half extents: a size of (2, 4, 6) puts the corners at x = ±1, y = ±2, z = ±3.
    const glm::vec3 h{positiveOr(size.x, 1.0f, "box width") * 0.5f, positiveOr(size.y, 1.0f, "box height") * 0.5f,
                      positiveOr(size.z, 1.0f, "box depth") * 0.5f};
    Builder b;
    // Each face: its normal and two in-plane axes u, v with u x v = normal, so the corners
    // below run counter-clockwise seen from outside.
    struct Face {
        glm::vec3 n, u, v;
    };
    const Face faces[] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    // Each face gets its own four vertices, 24 in all, because a corner shared between faces could
    // hold only one normal and the edges would shade as if rounded.
    for (const Face& f : faces) {
        // The products are per component, so each unit axis picks its own half extent and keeps
        // its sign. For size (2, 4, 6) the +x face has c = (1, 0, 0), u = (0, 0, -3) and v = (0,
        // 2, 0), so its first corner is (1, -2, 3).
        const glm::vec3 c = f.n * h;
        const glm::vec3 u = f.u * h;
        const glm::vec3 v = f.v * h;
        // The two lower corners take v = 1 and the upper two v = 0, since v runs down the image.
        const auto a = b.vertex(c - u - v, f.n, {0, 1});
        const auto bb = b.vertex(c + u - v, f.n, {1, 1});
        const auto cc = b.vertex(c + u + v, f.n, {1, 0});
        const auto d = b.vertex(c - u + v, f.n, {0, 0});
        b.quad(a, bb, cc, d);
    }
    return b.build("box");
}

std::shared_ptr<Mesh> Mesh::plane(float width, float depth, int subdivisions) {
    const float w = positiveOr(width, 1.0f, "plane width");
    const float d = positiveOr(depth, 1.0f, "plane depth");
    const int n = clampCount(subdivisions, 1, 1024, "plane subdivisions");
    Builder b;
    // n quads need n + 1 vertices along each side, hence the <= in both loops.
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(n);
            const float v = static_cast<float>(j) / static_cast<float>(n);
            // z falls as v grows. The quads below rely on this: with z rising instead, their
            // winding would turn over and the plane would face down.
            b.vertex({(u - 0.5f) * w, 0.0f, (0.5f - v) * d}, {0, 1, 0}, {u, v});
        }
    }
    // Rows lie one after another, n + 1 vertices each; for n = 2, at(1, 1) is 1 * 3 + 1 = 4, the
    // middle vertex.
    const auto at = [n](int i, int j) { return static_cast<std::uint32_t>(j * (n + 1) + i); };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) b.quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
    return b.build("plane");
}

std::shared_ptr<Mesh> Mesh::cylinder(float radius, float height, int segments) {
    const float r = positiveOr(radius, 0.5f, "cylinder radius");
    const float hh = positiveOr(height, 1.0f, "cylinder height") * 0.5f;
    const int n = clampCount(segments, 3, 1024, "cylinder segments");
    const float step = glm::two_pi<float>() / static_cast<float>(n);
    Builder b;
    // The side: a seam of duplicated vertices so the uvs wrap once.
    const std::uint32_t side = static_cast<std::uint32_t>(b.positions.size());
    // Angles start at +z and turn towards +x. The last column stands where the first does but has
    // u = 1 instead of 0.
    for (int i = 0; i <= n; ++i) {
        const float a = step * static_cast<float>(i);
        const glm::vec3 dir{std::sin(a), 0.0f, std::cos(a)};
        const float u = static_cast<float>(i) / static_cast<float>(n);
        b.vertex(dir * r + glm::vec3(0, -hh, 0), dir, {u, 1});
        b.vertex(dir * r + glm::vec3(0, hh, 0), dir, {u, 0});
    }
    // k is the bottom vertex of column i and k + 1 the top one, so the order is bottom, next
    // bottom, next top, top. Column 1 gives 2, 4, 5, 3.
    for (int i = 0; i < n; ++i) {
        const std::uint32_t k = side + static_cast<std::uint32_t>(i * 2);
        b.quad(k, k + 2, k + 3, k + 1);
    }
    // Caps: a fan around a centre vertex.
    for (float sign : {1.0f, -1.0f}) {
        // The caps can't reuse the side's vertices, whose normals point outwards; these point
        // straight up or down.
        const glm::vec3 normal{0, sign, 0};
        const std::uint32_t centre = b.vertex(normal * hh, normal, {0.5f, 0.5f});
        for (int i = 0; i < n; ++i) {
            const float a = step * static_cast<float>(i);
            const glm::vec3 dir{std::sin(a), 0.0f, std::cos(a)};
            // Maps the rim to a circle of radius 0.5 around the image's centre; the rim point at
            // +z lands on (0.5, 0), the top edge.
            b.vertex(dir * r + normal * hh, normal, {0.5f + 0.5f * dir.x, 0.5f - 0.5f * dir.z});
        }
        for (int i = 0; i < n; ++i) {
            const std::uint32_t a = centre + 1 + static_cast<std::uint32_t>(i);
            // The modulo joins the last rim vertex to the first. No seam is needed here, because
            // these uvs follow from the position and match after a full turn.
            const std::uint32_t c = centre + 1 + static_cast<std::uint32_t>((i + 1) % n);
            // The rim runs counter-clockwise seen from above, so the bottom cap swaps two corners
            // to face down.
            if (sign > 0) b.triangle(centre, a, c);
            else b.triangle(centre, c, a);
        }
    }
    return b.build("cylinder");
}

std::shared_ptr<Mesh> Mesh::sphere(float radius, int segments) {
    const float r = positiveOr(radius, 0.5f, "sphere radius");
    const int around = clampCount(segments, 3, 1024, "sphere segments");
    // At least two rings: 3 segments would give 3 / 2 = 1, where both rows are poles and the loops
    // below would emit no triangle.
    const int rings = std::max(2, around / 2);
    Builder b;
    for (int j = 0; j <= rings; ++j) {
        const float v = static_cast<float>(j) / static_cast<float>(rings);
        // Runs from 0 at the +y pole to pi at the -y pole.
        const float polar = v * glm::pi<float>();
        for (int i = 0; i <= around; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(around);
            const float azimuth = u * glm::two_pi<float>();
            // A unit vector, so it serves as the normal and, times r, as the position. Each pole
            // row repeats one point around + 1 times, with a different u each time.
            const glm::vec3 n{std::sin(polar) * std::sin(azimuth), std::cos(polar),
                              std::sin(polar) * std::cos(azimuth)};
            b.vertex(n * r, n, {u, v});
        }
    }
    const auto at = [around](int i, int j) { return static_cast<std::uint32_t>(j * (around + 1) + i); };
    // The first triangle of a cell has two corners on row j, the second two on row j + 1, so each
    // is skipped where that row is a pole. With 8 segments and 4 rings this leaves 8 + 16 + 16 + 8
    // = 48 triangles.
    for (int j = 0; j < rings; ++j) {
        for (int i = 0; i < around; ++i) {
            // The pole rows would make zero-area triangles; one triangle each there.
            if (j != 0) b.triangle(at(i, j), at(i, j + 1), at(i + 1, j));
            if (j != rings - 1) b.triangle(at(i + 1, j), at(i, j + 1), at(i + 1, j + 1));
        }
    }
    return b.build("sphere");
}

std::shared_ptr<Mesh> Mesh::fromData(std::string name, std::vector<glm::vec3> positions,
                                     std::vector<std::uint32_t> indices, std::vector<glm::vec3> normals,
                                     std::vector<glm::vec2> uvs, std::vector<glm::vec4> colors) {
    auto mesh = std::make_shared<Mesh>(std::move(name));
    mesh->setData(std::move(positions), std::move(indices), std::move(normals), std::move(uvs), std::move(colors));
    return mesh;
}

// The arrays come by value, so the repairs below never touch the caller's own. Order matters:
// positions and indices are mended first because the computed normals and the bounds are made from
// them.
void Mesh::setData(std::vector<glm::vec3> positions, std::vector<std::uint32_t> indices, std::vector<glm::vec3> normals,
                   std::vector<glm::vec2> uvs, std::vector<glm::vec4> colors) {
    const std::size_t count = positions.size();
    for (glm::vec3& p : positions) {
        // A bad position is moved, not removed, since removing it would shift each later vertex
        // away from its index, normal, uv and colour.
        if (!finite(p)) {
            core::Log::error(kTag, "mesh '" + name_ + "': a position is not a finite number; set to the origin");
            p = glm::vec3(0.0f);
        }
    }
    if (indices.size() % 3 != 0) {
        core::Log::error(kTag, "mesh '" + name_ + "': " + std::to_string(indices.size()) +
                                   " indices is not whole triangles; the last partial one is dropped");
        // For example, 8 indices are cut to 6.
        indices.resize(indices.size() - indices.size() % 3);
    }
    std::vector<std::uint32_t> kept;
    kept.reserve(indices.size());
    std::size_t dropped = 0;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        // One index out of range discards the whole triangle; the others keep their order. From
        // here on, kept can be used to index the vertex arrays without checks.
        if (indices[t] < count && indices[t + 1] < count && indices[t + 2] < count) {
            kept.insert(kept.end(), {indices[t], indices[t + 1], indices[t + 2]});
        } else {
            ++dropped;
        }
    }
    if (dropped > 0) {
        core::Log::error(kTag, "mesh '" + name_ + "': " + std::to_string(dropped) + " triangles index past the " +
                                   std::to_string(count) + " vertices and were dropped");
    }
    if (!normals.empty() && normals.size() != count) {
        core::Log::error(kTag, "mesh '" + name_ + "': " + std::to_string(normals.size()) + " normals for " +
                                   std::to_string(count) + " vertices; computing them instead");
        // Clearing them leads into the computation below, as if none had been given.
        normals.clear();
    }
    if (normals.empty()) {
        // Area-weighted face normals summed per vertex.
        normals.assign(count, glm::vec3(0.0f));
        for (std::size_t t = 0; t + 2 < kept.size(); t += 3) {
            const glm::vec3 a = positions[kept[t]];
            // The cross product's length is twice the triangle's area, which gives the weighting,
            // and its direction follows the winding, so clockwise input gets normals pointing away
            // from the front.
            const glm::vec3 n = glm::cross(positions[kept[t + 1]] - a, positions[kept[t + 2]] - a);
            for (int k = 0; k < 3; ++k) normals[kept[t + static_cast<std::size_t>(k)]] += n;
        }
    }
    // Supplied normals are scaled to unit length here too: (0, 0, 2) becomes (0, 0, 1). A zero or
    // non-finite one, or that of a vertex no triangle uses, becomes +y instead of dividing by
    // nearly nothing.
    for (glm::vec3& n : normals) {
        const float len = glm::length(n);
        n = (std::isfinite(len) && len > 1e-12f) ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    if (!uvs.empty() && uvs.size() != count) {
        core::Log::error(kTag, "mesh '" + name_ + "': " + std::to_string(uvs.size()) + " uvs for " +
                                   std::to_string(count) + " vertices; using zeros");
        uvs.clear();
    }
    // After this there is one uv per vertex, which MeshCache::upload relies on; colours may stay
    // empty.
    if (uvs.empty()) uvs.assign(count, glm::vec2(0.0f));
    if (!colors.empty() && colors.size() != count) {
        core::Log::error(kTag, "mesh '" + name_ + "': " + std::to_string(colors.size()) + " colours for " +
                                   std::to_string(count) + " vertices; ignoring them");
        colors.clear();
    }

    // Taken from the repaired positions, including vertices that no triangle uses. Without
    // vertices both corners stay at the origin.
    Bounds bounds;
    if (count > 0) {
        bounds.min = bounds.max = positions.front();
        for (const glm::vec3& p : positions) {
            bounds.min = glm::min(bounds.min, p);
            bounds.max = glm::max(bounds.max, p);
        }
    }
    positions_ = std::move(positions);
    normals_ = std::move(normals);
    uvs_ = std::move(uvs);
    colors_ = std::move(colors);
    indices_ = std::move(kept);
    bounds_ = bounds;
    // Raised on each call, even when the data is the same, so the next MeshCache::get uploads
    // again.
    ++version_;
}

}  // namespace render
