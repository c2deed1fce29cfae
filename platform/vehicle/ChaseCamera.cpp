#include "platform/vehicle/ChaseCamera.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace vehicle {

namespace {

// Stays this far in front of a wall it is pulled in by.
constexpr float kWallGap = 0.3f;
// Above this speed (m/s) the camera follows the direction of travel rather than the nose.
constexpr float kTravelSpeed = 3.0f;

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

glm::vec3 flat(glm::vec3 v) {
    v.y = 0.0f;
    const float l = glm::length(v);
    return l > 1e-4f ? v / l : glm::vec3(0.0f);
}

}  // namespace

void ChaseCamera::setTarget(core::GameObject& newTarget) {
    target = newTarget;
    snap();
}

void ChaseCamera::onStart() { snap(); }

glm::vec3 ChaseCamera::followDirection(const core::GameObject& t) const {
    glm::vec3 heading = flat(t.transform().forward());
    if (heading == glm::vec3(0.0f)) heading = direction_;
    if (const auto* rb = t.getComponent<physics::RigidBody>()) {
        const glm::vec3 v = rb->velocity();
        const float speed = glm::length(glm::vec3(v.x, 0.0f, v.z));
        const glm::vec3 travel = flat(v);
        // Blends in the direction of travel as the car picks up speed; backing up keeps the nose.
        if (speed > 0.5f && glm::dot(travel, heading) > -0.2f) {
            const float w = std::clamp(speed / kTravelSpeed, 0.0f, 1.0f);
            const glm::vec3 d = flat(glm::mix(heading, travel, w * 0.7f));
            if (d != glm::vec3(0.0f)) return d;
        }
    }
    return heading;
}

float ChaseCamera::clearFraction(const core::GameObject& t, glm::vec3 from, glm::vec3 to) const {
    physics::PhysicsWorld* world = engine().service<physics::PhysicsWorld>();
    const float length = glm::length(to - from);
    if (!world || length < 1e-4f) return 1.0f;
    physics::RaycastHit hit;
    const float radius = std::clamp(finiteOr(clearance, 0.3f), 0.0f, 2.0f);
    const bool blocked = radius > 0.01f ? world->sphereCast(from, to, radius, &hit, obstacleLayers, &t)
                                        : world->raycast(from, to, &hit, obstacleLayers, &t);
    if (!blocked) return 1.0f;
    return std::max(0.0f, hit.distance - kWallGap) / length;
}

glm::vec3 ChaseCamera::wantedPosition(const core::GameObject& t, const glm::vec3& direction) const {
    const glm::vec3 focus = t.transform().position();
    const glm::vec3 wanted =
        focus - direction * std::max(0.0f, finiteOr(distance, 6.0f)) + glm::vec3(0, finiteOr(height, 2.5f), 0);
    const glm::vec3 from = focus + glm::vec3(0, 0.5f, 0);
    return glm::mix(from, wanted, clearFraction(t, from, wanted));
}

void ChaseCamera::lookAt(const core::GameObject& t, const glm::vec3& direction) {
    const glm::vec3 eye = transform().position();
    const glm::vec3 focus = t.transform().position() + direction * finiteOr(lookAhead, 2.0f);
    const glm::vec3 view = focus - eye;
    if (glm::length(view) < 1e-4f) return;
    // Left-handed look-at: its third axis is the view direction, which is our forward (+z).
    glm::quat aim = glm::quatLookAtLH(glm::normalize(view), glm::vec3(0, 1, 0));
    if (shakeLeft_ > 0.0f && shakeSeconds_ > 0.0f) {
        // Two quick wobbles out of step, fading out: it turns the view, never moves the
        // camera, so a shake cannot carry it into scenery.
        const float fade = shakeLeft_ / shakeSeconds_;
        const float since = shakeSeconds_ - shakeLeft_;
        const float a = glm::radians(shakeDegrees_) * fade * fade;
        aim = aim * glm::angleAxis(a * std::sin(since * 71.0f), glm::vec3(0, 1, 0)) *
              glm::angleAxis(a * 0.7f * std::sin(since * 53.0f + 1.3f), glm::vec3(1, 0, 0));
    }
    transform().setRotation(aim);
}

void ChaseCamera::shake(float degrees, float seconds) {
    if (!std::isfinite(degrees) || !std::isfinite(seconds) || seconds <= 0.0f) return;
    shakeDegrees_ = std::clamp(degrees, 0.0f, 20.0f);
    shakeSeconds_ = std::min(seconds, 5.0f);
    shakeLeft_ = shakeSeconds_;
}

void ChaseCamera::snap() {
    const core::GameObject* t = target.get();
    if (!t) return;
    direction_ = followDirection(*t);
    transform().setPosition(wantedPosition(*t, direction_));
    lookAt(*t, direction_);
}

void ChaseCamera::onLateUpdate() {
    const core::GameObject* t = target.get();
    if (!t) return;
    const float dt = static_cast<float>(time().delta());
    const float k = 1.0f - std::exp(-std::max(0.0f, finiteOr(smoothing, 6.0f)) * dt);
    const glm::vec3 goal = followDirection(*t);
    const glm::vec3 turned = flat(glm::mix(direction_, goal, k));
    if (turned != glm::vec3(0.0f)) direction_ = turned;
    const glm::vec3 wanted = wantedPosition(*t, direction_);
    glm::vec3 position = glm::mix(transform().position(), wanted, k);
    // Never left behind a wall or in a tree: the pulled-in place wins over smoothing toward it.
    const glm::vec3 from = t->transform().position() + glm::vec3(0, 0.5f, 0);
    if (clearFraction(*t, from, position) < 1.0f) position = wanted;
    transform().setPosition(position);
    shakeLeft_ = std::max(0.0f, shakeLeft_ - dt);
    lookAt(*t, direction_);
}

}  // namespace vehicle
