#pragma once

#include "platform/core/ComponentOf.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <string_view>

namespace render {

// A view into the scene. The camera looks along its object's forward (+z) with the object's
// up (+y) as up: the view matrix is glm::lookAt(position, position + forward, up), so in this
// right-handed set-up the object's +x appears on the left of the picture. Cameras draw in
// `depth` order (lower first) into `viewport`: normalized x, y from the top-left, width,
// height (a minimap is a small viewport on top of the main camera).
class Camera : public core::ComponentOf<Camera> {
public:
    static constexpr std::string_view kTypeName = "Camera";
    // Objects on this layer are the minimap's; the main camera leaves it out of its mask.
    static constexpr int kMinimapLayer = 10;

    enum class Clear { Sky, SolidColor, DepthOnly };

    float fieldOfView = 60.0f;  // vertical, degrees
    // When above 0, the vertical field widens on narrow (portrait) viewports so the horizontal
    // field never drops below this many degrees.
    float minHorizontalFieldOfView = 0.0f;
    float nearClip = 0.1f;
    float farClip = 1000.0f;
    Clear clear = Clear::Sky;
    glm::vec4 backgroundColor{0.1f, 0.12f, 0.16f, 1.0f};
    std::uint32_t cullingMask = 0xffffffffu;  // bit per object layer
    int depth = 0;
    glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};
    bool orthographic = false;
    float orthographicSize = 10.0f;  // half the view's height in world units

    glm::mat4 viewMatrix() const;
    // Clip planes and field of view are kept in a usable range, so a bad value never yields
    // a broken matrix.
    glm::mat4 projectionMatrix(float aspect) const;
    // The vertical field of view used at this aspect (width / height), degrees.
    float verticalFieldOfView(float aspect) const;
    // The viewport in framebuffer pixels, GL style (x, y from the bottom-left, w, h), clamped
    // to the framebuffer; empty (w or h 0) when it lies outside.
    glm::ivec4 pixelViewport(glm::ivec2 framebuffer) const;
    bool seesLayer(int layer) const;

    // The maths without an object, for tests and tools.
    static glm::mat4 viewMatrixFor(const glm::mat4& cameraWorld);
    // The rotation whose forward (+z) is `forward` and whose up leans to `up`; for aiming
    // cameras and lights: transform().setRotation(Camera::lookRotation(target - eye)).
    static glm::quat lookRotation(glm::vec3 forward, glm::vec3 up = {0.0f, 1.0f, 0.0f});
};

}  // namespace render
