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
// `lookAhead` in front of the target. A ball of `clearance` swept from the target to the
// wanted place pulls the camera in front of walls, trees and rocks (solid bodies on
// `obstacleLayers`; never the target itself or trigger volumes), so the camera never ends up
// inside scenery. shake() jolts its aim for a moment (a crash).
class ChaseCamera : public core::ScriptOf<ChaseCamera> {
public:
    static constexpr std::string_view kClassName = "ChaseCamera";

    core::Ref<core::GameObject> target;
    float distance = 6.0f;
    float height = 2.5f;
    float lookAhead = 2.0f;
    // Per second; higher follows more tightly.
    float smoothing = 6.0f;
    // What the sweep may hit (bit per layer).
    std::uint32_t obstacleLayers = 0xffffffffu;
    // Radius of the swept ball: about the camera's near clip, so nothing is cut open.
    float clearance = 0.3f;

    // Follows `target` from now on, jumping straight to its place behind it.
    void setTarget(core::GameObject& target);
    // Jumps to the place behind the current target.
    void snap();
    // Shakes the aim by up to `degrees`, dying away over `seconds` of game time.
    void shake(float degrees = 2.5f, float seconds = 0.35f);
    bool shaking() const { return shakeLeft_ > 0.0f; }

protected:
    void onStart() override;
    void onLateUpdate() override;

private:
    // The direction the camera looks along the ground: travel when moving, else heading.
    glm::vec3 followDirection(const core::GameObject& target) const;
    glm::vec3 wantedPosition(const core::GameObject& target, const glm::vec3& direction) const;
    void lookAt(const core::GameObject& target, const glm::vec3& direction);
    // How far along from -> to the camera may go before it would touch scenery (0..1).
    float clearFraction(const core::GameObject& target, glm::vec3 from, glm::vec3 to) const;

    glm::vec3 direction_{0.0f, 0.0f, 1.0f};
    float shakeDegrees_ = 0.0f;
    float shakeSeconds_ = 0.0f;
    float shakeLeft_ = 0.0f;
};

}  // namespace vehicle
