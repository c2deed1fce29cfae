#pragma once

#include "platform/core/ComponentOf.h"
#include "platform/physics/Collider.h"

#include <glm/glm.hpp>

#include <string_view>

namespace physics {

// A box of `size` around `center`, both in the object's local units (the object's scale
// applies). A trigger box is a ghost volume: it reports entries and never pushes back.
class BoxCollider : public core::ComponentOf<BoxCollider, Collider> {
public:
    static constexpr std::string_view kTypeName = "BoxCollider";

    glm::vec3 size{1.0f};
    glm::vec3 center{0.0f};
    bool isTrigger = false;

    bool trigger() const override { return isTrigger; }
};

}  // namespace physics
