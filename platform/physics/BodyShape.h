#pragma once

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

class btCollisionShape;
class btStridingMeshInterface;

namespace physics {

class Collider;
class TriangleMesh;

// The Bullet shape of one body, built from an object's colliders, and everything it points
// at: the children of a compound, a mesh's triangle arrays and the mesh itself.
class BodyShape {
public:
    BodyShape();
    ~BodyShape();
    BodyShape(const BodyShape&) = delete;
    BodyShape& operator=(const BodyShape&) = delete;

    // The colliders' shapes in the body's frame, whose origin lies at `origin` in the object's
    // scaled local space (a centre of mass). Bad sizes are logged and clamped; colliders that
    // cannot be built (an empty mesh) are logged and left out. False when nothing was built.
    bool build(const std::vector<Collider*>& colliders, glm::vec3 scale, glm::vec3 origin,
               const std::string& objectName);
    void clear();

    btCollisionShape* shape() const { return root_; }
    bool hasMesh() const { return hasMesh_; }
    // Made of boxes only (one, or the children of a compound), which rays test exactly.
    bool boxesOnly() const { return boxesOnly_; }

private:
    btCollisionShape* keep(std::unique_ptr<btCollisionShape> shape);
    btCollisionShape* meshShape(const std::shared_ptr<const TriangleMesh>& mesh, glm::vec3 scale);

    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btStridingMeshInterface>> arrays_;
    std::vector<std::shared_ptr<const TriangleMesh>> meshes_;
    btCollisionShape* root_ = nullptr;
    bool hasMesh_ = false;
    bool boxesOnly_ = false;
};

}  // namespace physics
