/*
 * Turns a camera's settings and its object's world matrix into view and projection matrices and a
 * pixel rectangle. viewMatrix hands the object's matrix to the static viewMatrixFor, and
 * projectionMatrix takes its angle from verticalFieldOfView. Float settings are brought into range
 * where they are read, so the stored values stay as they were set.
 */
#include "platform/render/Camera.h"

#include "platform/core/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace render {

namespace {

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

glm::mat4 Camera::viewMatrixFor(const glm::mat4& world) {
    const glm::vec3 eye{world[3]};
    glm::vec3 forward{world[2]};
    glm::vec3 up{world[1]};
    // Scale on the camera object must not stretch the view.
    forward = glm::length(forward) > 1e-12f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
    up = glm::length(up) > 1e-12f ? glm::normalize(up) : glm::vec3(0, 1, 0);
    // Nearly parallel axes would give lookAt a zero cross product. World y steps in, or world z
    // when forward itself runs close to y.
    if (std::abs(glm::dot(forward, up)) > 0.9999f)
        up = std::abs(forward.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
    return glm::lookAt(eye, eye + forward, up);
}

glm::quat Camera::lookRotation(glm::vec3 forward, glm::vec3 up) {
    // The negated comparison also catches NaN, which fails every ordering test.
    if (!(glm::length(forward) > 1e-9f) || !std::isfinite(glm::length(forward))) return glm::quat(1, 0, 0, 0);
    forward = glm::normalize(forward);
    if (!(glm::length(up) > 1e-9f) || std::abs(glm::dot(glm::normalize(up), forward)) > 0.9999f)
        up = std::abs(forward.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
    // Left-handed look-at: its third axis is the direction itself, which is our forward.
    return glm::normalize(glm::quatLookAtLH(forward, glm::normalize(up)));
}

glm::mat4 Camera::viewMatrix() const { return viewMatrixFor(gameObject().transform().worldMatrix()); }

glm::mat4 Camera::projectionMatrix(float aspect) const {
    aspect = (std::isfinite(aspect) && aspect > 1e-4f) ? aspect : 1.0f;
    const float nearZ = std::max(finiteOr(nearClip, 0.1f), 1e-4f);
    // Far must stay beyond near or the projection divides by zero: near 10 with far 5 gives a far
    // of 10.011.
    const float farZ = std::max(finiteOr(farClip, 1000.0f), nearZ * 1.001f + 1e-3f);
    if (orthographic) {
        const float h = std::max(std::abs(finiteOr(orthographicSize, 10.0f)), 1e-4f);
        return glm::ortho(-h * aspect, h * aspect, -h, h, nearZ, farZ);
    }
    return glm::perspective(glm::radians(verticalFieldOfView(aspect)), aspect, nearZ, farZ);
}

float Camera::verticalFieldOfView(float aspect) const {
    aspect = (std::isfinite(aspect) && aspect > 1e-4f) ? aspect : 1.0f;
    float fov = std::clamp(finiteOr(fieldOfView, 60.0f), 1.0f, 179.0f);
    const float minH = std::clamp(finiteOr(minHorizontalFieldOfView, 0.0f), 0.0f, 179.0f);
    if (minH > 0.0f) {
        // The half angles are tied by tan(h/2) = aspect * tan(v/2). A 60 degree minimum at aspect
        // 0.5 needs about 98.2 degrees vertically.
        const float needed = glm::degrees(2.0f * std::atan(std::tan(glm::radians(minH) * 0.5f) / aspect));
        fov = std::clamp(std::max(fov, needed), 1.0f, 179.0f);
    }
    return fov;
}

glm::ivec4 Camera::pixelViewport(glm::ivec2 fb) const {
    const auto f = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; };
    const float x0 = f(viewport.x);
    const float y0 = f(viewport.y);
    // Edges are rounded, not widths, so viewports that share an edge neither gap nor overlap:
    // halves of 101 pixels become 0..51 and 51..101.
    const float x1 = f(viewport.x + viewport.z);
    const float y1 = f(viewport.y + viewport.w);
    const int left = static_cast<int>(std::lround(x0 * static_cast<float>(fb.x)));
    const int right = static_cast<int>(std::lround(x1 * static_cast<float>(fb.x)));
    const int top = static_cast<int>(std::lround(y0 * static_cast<float>(fb.y)));
    const int bottom = static_cast<int>(std::lround(y1 * static_cast<float>(fb.y)));
    // Flips y to count from the bottom: in a height of 100, the top quarter starts at 75.
    return {left, fb.y - bottom, std::max(0, right - left), std::max(0, bottom - top)};
}

bool Camera::seesLayer(int layer) const {
    // Shifting a 32-bit mask by a negative amount or by 32 and more is undefined.
    if (layer < 0 || layer > 31) return false;
    return (cullingMask >> static_cast<unsigned>(layer)) & 1u;
}

}  // namespace render
