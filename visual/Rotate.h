#pragma once

#include "platform/core/ScriptOf.h"

#include <glm/glm.hpp>

#include <string_view>

// Spins its object at a constant rate about its own axes (z by default) while interactable.
class Rotate : public core::ScriptOf<Rotate> {
public:
    static constexpr std::string_view kClassName = "Rotate";

    // Degrees per second of game time.
    float speed = 10.0f;
    bool interactable = true;
    glm::vec3 direction{0.0f, 0.0f, 1.0f};

protected:
    void onUpdate() override;
};
