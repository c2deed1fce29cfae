#pragma once

#include "platform/core/ComponentOf.h"
#include "platform/physics/Collider.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string_view>
#include <vector>

namespace physics {

// Many solid shapes in one component, in the object's local units (the object's scale applies
// to their places and sizes): a row of barrier blocks along a curve, the trees of a patch of
// land. One component instead of hundreds keeps every walk over an object's components short.
class CompoundCollider : public core::ComponentOf<CompoundCollider, Collider> {
public:
    static constexpr std::string_view kTypeName = "CompoundCollider";

    struct Part {
        enum class Kind { Box, Sphere, Capsule };
        Kind kind = Kind::Box;
        glm::vec3 center{0.0f};
        // Boxes only: turned about their centre.
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        // Boxes: the full size; spheres and capsules: radius, and a capsule's height from tip
        // to tip along y.
        glm::vec3 size{1.0f};
        float radius = 0.5f;
        float height = 2.0f;
    };

    std::vector<Part> parts;

    void addBox(glm::vec3 center, glm::vec3 size, glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
        parts.push_back({Part::Kind::Box, center, rotation, size, 0.0f, 0.0f});
    }
    void addSphere(glm::vec3 center, float radius) {
        parts.push_back({Part::Kind::Sphere, center, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::vec3(0.0f), radius, 0.0f});
    }
    void addCapsule(glm::vec3 center, float radius, float height) {
        parts.push_back(
            {Part::Kind::Capsule, center, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::vec3(0.0f), radius, height});
    }
};

}  // namespace physics
