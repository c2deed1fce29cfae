#pragma once

#include "platform/core/ComponentOf.h"
#include "platform/physics/Collider.h"

#include <glm/glm.hpp>

#include <string_view>

namespace physics {

// A sphere around `center`; the largest axis of the object's scale applies to the radius.
class SphereCollider : public core::ComponentOf<SphereCollider, Collider> {
public:
    static constexpr std::string_view kTypeName = "SphereCollider";

    float radius = 0.5f;
    glm::vec3 center{0.0f};
    bool isTrigger = false;

    bool trigger() const override { return isTrigger; }
};

}  // namespace physics
