#pragma once

#include "platform/core/ComponentOf.h"
#include "platform/physics/Collider.h"

#include <glm/glm.hpp>

#include <string_view>

namespace physics {

// A capsule along the object's y axis: `height` from tip to tip (at least 2 x radius).
// The object's y scale applies to the height, the larger of x and z to the radius.
class CapsuleCollider : public core::ComponentOf<CapsuleCollider, Collider> {
public:
    static constexpr std::string_view kTypeName = "CapsuleCollider";

    float radius = 0.5f;
    float height = 2.0f;
    glm::vec3 center{0.0f};
    bool isTrigger = false;

    bool trigger() const override { return isTrigger; }
};

}  // namespace physics
