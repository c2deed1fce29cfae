/*
 * Turns an object's collider components into one Bullet collision shape and keeps alive everything
 * that shape points at. build() starts from an empty state, sends each collider to a helper that
 * scales and checks its sizes, and gathers the results as parts with an offset and a rotation. A
 * lone part that already sits unturned at the body's origin becomes the root; otherwise a compound
 * holds the parts. Shapes refer to each other, to triangle arrays and to mesh data by raw pointer,
 * so the order in which they are stored and freed matters throughout.
 */
#include "platform/physics/BodyShape.h"

#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CompoundCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <algorithm>
#include <cmath>

namespace physics {

namespace {

constexpr float kMinExtent = 0.001f;
// Upper limit for a box's margin. A box whose smallest half extent is under 0.2 gets a fifth of
// that half extent instead: a box 0.1 thick has a half of 0.05 and a margin of 0.01.
constexpr float kDefaultMargin = 0.04f;

// A size that is not a positive finite number becomes the smallest extent, with an error.
float checked(float value, const char* what, const std::string& objectName) {
    // NaN and infinity fail both finite tests and end at the error below, as do sizes too close to
    // zero. So -2 becomes 2 with a warning, while 0.0005 and NaN become 0.001 with an error.
    if (std::isfinite(value) && value >= kMinExtent) return value;
    if (std::isfinite(value) && value <= -kMinExtent) {
        core::Log::warning("PHYSICS", "collider on '" + objectName + "' has " + what + " " + std::to_string(value) +
                                          "; using its size");
        return -value;
    }
    core::Log::error("PHYSICS", "collider on '" + objectName + "' has " + what + " " + std::to_string(value) +
                                    "; using " + std::to_string(kMinExtent));
    return kMinExtent;
}

// One bad component replaces the whole vector: a scale of (2, NaN, 2) becomes (1, 1, 1), not (2,
// 1, 2).
glm::vec3 finiteOr(glm::vec3 v, glm::vec3 fallback) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) ? v : fallback;
}

}  // namespace

BodyShape::BodyShape() = default;

BodyShape::~BodyShape() { clear(); }

void BodyShape::clear() {
    root_ = nullptr;
    hasMesh_ = false;
    boxesOnly_ = false;
    // Wrappers and compounds come after their children; free them first.
    while (!shapes_.empty()) shapes_.pop_back();
    // The mesh shapes freed above point into these arrays, and the arrays point into the meshes'
    // own storage, so arrays go second and meshes last.
    arrays_.clear();
    meshes_.clear();
}

// Takes ownership and hands back a plain pointer, which stays good when the vector grows because
// only the owning pointers move. Keep a child before its wrapper or compound, since clear() frees
// from the back.
btCollisionShape* BodyShape::keep(std::unique_ptr<btCollisionShape> shape) {
    shapes_.push_back(std::move(shape));
    return shapes_.back().get();
}

// The mesh must have triangles and positions, because the first position is read without a check;
// build() turns empty meshes away beforehand. The shared pointer stored first keeps the data alive
// for as long as Bullet reads it.
btCollisionShape* BodyShape::meshShape(const std::shared_ptr<const TriangleMesh>& mesh, glm::vec3 scale) {
    meshes_.push_back(mesh);
    // Bullet reads the arrays in place and never writes them.
    auto* indices = reinterpret_cast<int*>(const_cast<std::uint32_t*>(mesh->indices().data()));
    // This cast compiles only while btScalar is float, matching the packed floats of glm::vec3.
    auto* vertices = const_cast<btScalar*>(&mesh->positions()[0].x);
    auto array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(mesh->triangleCount()), indices, static_cast<int>(3 * sizeof(std::uint32_t)),
        static_cast<int>(mesh->positions().size()), vertices, static_cast<int>(sizeof(glm::vec3)));
    auto* bvh = static_cast<btBvhTriangleMeshShape*>(keep(std::make_unique<btBvhTriangleMeshShape>(array.get(), true)));
    arrays_.push_back(std::move(array));
    // An unscaled mesh needs no wrapper. Otherwise the wrapper is kept after the tree shape it
    // refers to, and both stay owned here.
    if (glm::all(glm::equal(scale, glm::vec3(1.0f)))) return bvh;
    return keep(std::make_unique<btScaledBvhTriangleMeshShape>(bvh, toBt(scale)));
}

bool BodyShape::build(const std::vector<Collider*>& colliders, glm::vec3 scale, glm::vec3 origin,
                      const std::string& objectName) {
    clear();
    scale = finiteOr(scale, glm::vec3(1.0f));
    origin = finiteOr(origin, glm::vec3(0.0f));
    // Sizes use the scale without its sign and centres use it with its sign, so a mirrored object
    // moves its shapes to the other side without giving them negative sizes.
    const glm::vec3 absScale = glm::abs(scale);
    struct Part {
        btCollisionShape* shape;
        glm::vec3 offset;
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    std::vector<Part> parts;
    // Boxes, balls and capsules, alone or as the parts of a compound collider.
    const auto box = [&](glm::vec3 size, glm::vec3 center, glm::quat rotation) {
        size *= absScale;
        const glm::vec3 half(checked(size.x, "box width", objectName) * 0.5f,
                             checked(size.y, "box height", objectName) * 0.5f,
                             checked(size.z, "box depth", objectName) * 0.5f);
        auto shape = std::make_unique<btBoxShape>(toBt(half));
        // Bullet keeps the margin inside the box; a thin box needs a thinner one.
        shape->setMargin(std::min(kDefaultMargin, 0.2f * std::min({half.x, half.y, half.z})));
        // A rotation that is not finite or is almost zero in length cannot be normalized; the box
        // is then left unturned.
        const bool usable = std::isfinite(rotation.w) && std::isfinite(rotation.x) && std::isfinite(rotation.y) &&
                            std::isfinite(rotation.z) && glm::length(rotation) > 1e-3f;
        parts.push_back({keep(std::move(shape)), finiteOr(center, glm::vec3(0.0f)) * scale,
                         usable ? glm::normalize(rotation) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f)});
    };
    const auto ball = [&](float radius, glm::vec3 center) {
        // A ball cannot stretch, so the largest axis scale wins: radius 0.5 under scale (1, 3, 2)
        // gives 1.5.
        const float r = checked(radius * std::max({absScale.x, absScale.y, absScale.z}), "radius", objectName);
        parts.push_back({keep(std::make_unique<btSphereShape>(r)), finiteOr(center, glm::vec3(0.0f)) * scale});
    };
    const auto capsule = [&](float radius, float height, glm::vec3 center) {
        const float r = checked(radius * std::max(absScale.x, absScale.z), "radius", objectName);
        const float h = std::isfinite(height) ? height * absScale.y : 0.0f;
        // Bullet wants the distance between the centres of the two caps, not the height from tip
        // to tip: height 2 with radius 0.5 gives 1. A height below twice the radius, or one that
        // is not finite, gives 0, which leaves a ball.
        parts.push_back({keep(std::make_unique<btCapsuleShape>(r, std::max(0.0f, h - 2.0f * r))),
                         finiteOr(center, glm::vec3(0.0f)) * scale});
    };
    for (Collider* c : colliders) {
        if (auto* b = dynamic_cast<BoxCollider*>(c)) {
            box(b->size, b->center, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        } else if (auto* sphere = dynamic_cast<SphereCollider*>(c)) {
            ball(sphere->radius, sphere->center);
        } else if (auto* cap = dynamic_cast<CapsuleCollider*>(c)) {
            capsule(cap->radius, cap->height, cap->center);
        } else if (auto* many = dynamic_cast<CompoundCollider*>(c)) {
            for (const CompoundCollider::Part& p : many->parts) {
                switch (p.kind) {
                case CompoundCollider::Part::Kind::Box: box(p.size, p.center, p.rotation); break;
                case CompoundCollider::Part::Kind::Sphere: ball(p.radius, p.center); break;
                case CompoundCollider::Part::Kind::Capsule: capsule(p.radius, p.height, p.center); break;
                }
            }
        } else if (auto* meshCollider = dynamic_cast<MeshCollider*>(c)) {
            if (!meshCollider->mesh || meshCollider->mesh->empty()) {
                core::Log::error("PHYSICS", "mesh collider on '" + objectName + "' has no triangles; it is left out");
                continue;
            }
            hasMesh_ = true;
            // The signed scale is passed on, and there is no offset because the vertices are
            // already in the object's space.
            parts.push_back({meshShape(meshCollider->mesh, scale), glm::vec3(0.0f)});
        }
    }
    if (parts.empty()) return false;
    // Judged by the finished shapes, not by the collider classes, so a compound collider made only
    // of boxes counts as well.
    boxesOnly_ = std::all_of(parts.begin(), parts.end(),
                             [](const Part& p) { return p.shape->getShapeType() == BOX_SHAPE_PROXYTYPE; });
    // w is the cosine of half the angle, and q and -q are the same rotation, so both 1 and -1 mean
    // unturned.
    const auto turned = [](const Part& p) { return std::abs(std::abs(p.rotation.w) - 1.0f) > 1e-6f; };
    // Bullet places a body's shape at the body's origin, so a part can stand alone only when it
    // needs no shift or turn. Any other part needs a compound to carry its transform, even when it
    // is the only one.
    if (parts.size() == 1 && glm::length(parts[0].offset - origin) < 1e-6f && !turned(parts[0])) {
        root_ = parts[0].shape;
        return true;
    }
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
    // Offsets become relative to the body's origin: a part at height 1 with the origin at height
    // 0.4 lands at 0.6.
    for (const Part& p : parts)
        compound->addChildShape(btTransform(toBt(p.rotation), toBt(p.offset - origin)), p.shape);
    // Children go into the compound's tree one by one, which leaves a long row (a kerb, a wall
    // of rocks) deep and lopsided; contacts and rays walk it, so it is balanced once here.
    if (btDbvt* tree = compound->getDynamicAabbTree()) tree->optimizeTopDown();
    root_ = keep(std::move(compound));
    return true;
}

}  // namespace physics
