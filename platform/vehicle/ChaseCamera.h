#pragma once

#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string_view>

namespace core {
class GameObject;
}  // namespace core

namespace vehicle {

// Follows a car from behind and above. In its late step it moves its object toward a point
// `distance` behind the target (along the target's direction of travel once it moves, else
// its heading) and `height` above it, with exponential smoothing on game time (so it barely
// moves while the game is paused and feels the same at any frame rate), and looks at a point
// `lookAhead` in front of the target. A ray from the target to the wanted place pulls the
// camera in front of walls.
class ChaseCamera : public core::ScriptOf<ChaseCamera> {
public:
    static constexpr std::string_view kClassName = "ChaseCamera";

    core::Ref<core::GameObject> target;
    float distance = 6.0f;
    float height = 2.5f;
    float lookAhead = 2.0f;
    // Per second; higher follows more tightly.
    float smoothing = 6.0f;
    // What the wall ray may hit (bit per layer).
    std::uint32_t obstacleLayers = 0xffffffffu;

    // Follows `target` from now on, jumping straight to its place behind it.
    void setTarget(core::GameObject& target);
    // Jumps to the place behind the current target.
    void snap();

protected:
    void onStart() override;
    void onLateUpdate() override;

private:
    // The direction the camera looks along the ground: travel when moving, else heading.
    glm::vec3 followDirection(const core::GameObject& target) const;
    glm::vec3 wantedPosition(const core::GameObject& target, const glm::vec3& direction) const;
    void lookAt(const core::GameObject& target, const glm::vec3& direction);

    glm::vec3 direction_{0.0f, 0.0f, 1.0f};
};

}  // namespace vehicle
