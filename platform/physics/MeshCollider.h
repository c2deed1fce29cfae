#pragma once

#include "platform/core/ComponentOf.h"
#include "platform/physics/Collider.h"
#include "platform/physics/TriangleMesh.h"

#include <memory>
#include <string_view>

namespace physics {

// Static triangles (a track, terrain, a ramp), in the object's local units: the object's
// scale applies to the vertices. Meshes never move under physics: on an object with a
// dynamic RigidBody the body is made static, with an error in the log.
class MeshCollider : public core::ComponentOf<MeshCollider, Collider> {
public:
    static constexpr std::string_view kTypeName = "MeshCollider";

    std::shared_ptr<const TriangleMesh> mesh;
};

}  // namespace physics
