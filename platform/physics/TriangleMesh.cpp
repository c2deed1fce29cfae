/*
 * Filters raw triangle data so that the kept indices refer only to finite positions in the list.
 * The positions are stored whole, so dropping a triangle does not renumber the others.
 */
#include "platform/physics/TriangleMesh.h"

#include "platform/core/Log.h"

#include <cmath>

namespace physics {

namespace {
bool finite(const glm::vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
}  // namespace

TriangleMesh::TriangleMesh(std::vector<glm::vec3> positions, std::vector<std::uint32_t> indices, std::string name)
    : name_(std::move(name)), positions_(std::move(positions)) {
    if (indices.size() % 3 != 0)
        core::Log::warning("PHYSICS", "mesh '" + name_ + "' has " + std::to_string(indices.size()) +
                                          " indices, not whole triangles; the last partial one is dropped");
    // Eight indices leave a remainder of 2, so six are read and two triangles considered.
    const std::size_t whole = indices.size() - indices.size() % 3;
    std::size_t dropped = 0;
    indices_.reserve(whole);
    for (std::size_t i = 0; i < whole; i += 3) {
        bool good = true;
        for (std::size_t k = 0; k < 3; ++k) {
            const std::uint32_t v = indices[i + k];
            // The range test must come first: it stops positions_[v] from being read past the end.
            // One bad corner drops its whole triangle.
            if (v >= positions_.size() || !finite(positions_[v])) good = false;
        }
        if (!good) {
            ++dropped;
            continue;
        }
        indices_.insert(indices_.end(), indices.begin() + static_cast<std::ptrdiff_t>(i),
                        indices.begin() + static_cast<std::ptrdiff_t>(i + 3));
    }
    // Bad triangles are counted and reported in one warning, not one each.
    if (dropped > 0)
        core::Log::warning("PHYSICS",
                           "mesh '" + name_ + "': " + std::to_string(dropped) +
                               " triangles with indices out of range or corners that are not finite are dropped");
}

}  // namespace physics
