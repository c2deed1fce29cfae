/*
 * Follows a car along the track's marks and puts it back at the last one passed when a timer runs
 * out, it falls or a caller asks. Each fixed step makes sure the marks are known, moves last_
 * forward, then runs the checks, so respawn works from an up-to-date mark. respawn does the
 * moving, clears the timers and starts the fade, which onUpdate runs down in frame time, apart
 * from the physics steps.
 */
#include "game/CarRespawn.h"

#include "game/RespawnMark.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/GameTime.h"
#include "platform/core/Log.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>

namespace {

// A mark counts as passed once the car is beyond its line within this distance of it.
constexpr float kPassRadius = 40.0f;
// Below this height the car has left the world.
constexpr float kFloor = -20.0f;

// Height is dropped, so a slope or a jump changes neither the side of a line nor the distance to
// it.
glm::vec2 flat(glm::vec3 v) { return {v.x, v.z}; }

// The dot product gives the side, the length the distance. With forward (0, 1), a car at offset
// (3, 5) has passed: dot 5, distance about 5.8. At (0, 45) it is too far away to count.
bool beyond(const core::GameObject& car, const core::GameObject& line) {
    const glm::vec2 d = flat(car.transform().position() - line.transform().position());
    return glm::dot(d, flat(line.transform().forward())) > 0.0f && glm::length(d) < kPassRadius;
}

}  // namespace

// True means a script was found, not that the car moved: ResetToRoad may still find no mark.
bool CarRespawn::resetShownCar(core::Engine& engine) {
    CarRespawn* shown = engine.findObjectOfType<CarRespawn>();
    if (!shown) return false;
    shown->ResetToRoad();
    return true;
}

bool CarRespawn::findMarks() {
    if (!marks_.empty()) return true;
    if (lookAgainIn_ > 0.0) return false;
    // Set before the search, so a track without marks is searched about once a second, not on each
    // fixed step.
    lookAgainIn_ = 1.0;
    // Only the shown track's marks are active.
    std::vector<RespawnMark*> found = engine().findObjectsOfType<RespawnMark>();
    std::stable_sort(found.begin(), found.end(),
                     [](const RespawnMark* a, const RespawnMark* b) { return a->along < b->along; });
    for (RespawnMark* m : found) marks_.emplace_back(m->gameObject());
    if (core::GameObject* line = engine().findWithTag("finish")) finish_ = *line;
    // Until another mark is passed, the car goes back to the first one.
    last_ = 0;
    return !marks_.empty();
}

void CarRespawn::followMarks() {
    // The next two marks, so one missed on the verge does not hold the count back.
    for (std::size_t i = last_ + 1; i < marks_.size() && i <= last_ + 2; ++i) {
        const core::GameObject* mark = marks_[i].get();
        if (mark && beyond(gameObject(), *mark)) last_ = i;
    }
    if (const core::GameObject* line = finish_.get(); line && beyond(gameObject(), *line)) finished_ = true;
}

void CarRespawn::onFixedUpdate() {
    const double dt = time().fixedDelta();
    lookAgainIn_ = std::max(0.0, lookAgainIn_ - dt);
    if (!findMarks()) return;
    followMarks();

    const core::Transform& t = transform();
    // Checked ahead of the controller and finished_, so a fall is still caught after the finish
    // line.
    if (t.position().y < kFloor) return respawn("fell");
    const auto* c = gameObject().getComponent<vehicle::VehicleController>();
    if (!c || !c->ready() || finished_) return;
    const float step = static_cast<float>(dt);

    // up().y is the cosine of the tilt, so below 0.3 means leaning more than about 73 degrees.
    upsideDown_ = t.up().y < 0.3f ? upsideDown_ + step : 0.0f;
    // In the air the count holds; back on a road wheel it starts again.
    if (c->wheelsOnRoad() > 0) {
        offRoad_ = 0.0f;
    } else if (c->wheelsOffRoad() > 0) {
        offRoad_ += step;
    }
    const bool driven = c->throttleInput() > 0.1f || c->brakeInput() > 0.1f;
    stuck_ = driven && c->speedKmh() < stuckKmh ? stuck_ + step : 0.0f;

    if (upsideDown_ >= upsideDownSeconds) return respawn("upside down");
    if (offRoad_ >= offRoadSeconds) return respawn("off the road");
    if (stuck_ >= stuckSeconds) return respawn("stuck");
}

void CarRespawn::ResetToRoad() {
    lookAgainIn_ = 0.0;
    if (!findMarks()) {
        core::Log::warning("GAME", "'" + gameObject().name() + "' has no respawn mark to go back to");
        return;
    }
    respawn("reset");
}

void CarRespawn::respawn(const std::string& reason) {
    const core::GameObject* mark = last_ < marks_.size() ? marks_[last_].get() : nullptr;
    if (!mark) {
        // The mark's object is no longer there: dropping the list makes findMarks search again and
        // start from mark 0.
        marks_.clear();
        return;
    }
    const glm::vec3 at = mark->transform().position();
    const glm::quat facing = mark->transform().rotation();
    if (auto* body = gameObject().getComponent<physics::RigidBody>()) {
        body->teleport(at, facing);
    } else {
        transform().setPosition(at);
        transform().setRotation(facing);
    }
    offRoad_ = upsideDown_ = stuck_ = 0.0f;
    ++respawns_;
    lastReason_ = reason;
    for (vehicle::ChaseCamera* camera : engine().findObjectsOfType<vehicle::ChaseCamera>())
        if (camera->target.get() == &gameObject()) camera->snap();
    if (ui::Image* image = fade.get()) {
        fadeLeft_ = std::max(0.05f, fadeSeconds);
        image->color.a = 1.0f;
        image->gameObject().setActive(true);
    }
    core::Log::info("GAME", "'" + gameObject().name() + "' put back on the road at mark " + std::to_string(last_) +
                                " (" + reason + ")");
}

void CarRespawn::onUpdate() {
    ui::Image* image = fade.get();
    if (!image || fadeLeft_ <= 0.0f) return;
    fadeLeft_ = std::max(0.0f, fadeLeft_ - static_cast<float>(time().delta()));
    // With fadeSeconds 0.6 and 0.3 left, k is 0.5 and alpha 0.25. The 0.05 floor, also used in
    // respawn, keeps the divisor above zero.
    const float k = fadeLeft_ / std::max(0.05f, fadeSeconds);
    image->color.a = k * k;
    if (fadeLeft_ <= 0.0f) image->gameObject().setActive(false);
}
