#include "game/Autopilot.h"

#include "game/CarBehavior.h"
#include "game/DriftCounter.h"
#include "game/GUIManager.h"
#include "game/TrackSet.h"
#include "game/WorldTable.h"

#include "platform/core/Engine.h"

#include "platform/core/GameObject.h"
#include "platform/core/GameTime.h"
#include "platform/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// To the driver's right on the ground plane: +z forward and +y up put +x on the left.
glm::vec2 rightOf(glm::vec2 direction) { return {-direction.y, direction.x}; }

}  // namespace

glm::vec2 Autopilot::toTrack(glm::vec3 world) const {
    core::GameObject* t = trackObject.get();
    const glm::vec3 local = t ? t->transform().inverseTransformPoint(world) : world;
    return {local.x, local.z};
}

glm::vec2 Autopilot::headingOnTrack() const {
    const vehicle::VehicleController* c = car.get();
    core::GameObject* t = trackObject.get();
    glm::vec3 forward = c->transform().forward();
    if (t) forward = glm::inverse(t->transform().rotation()) * forward;
    glm::vec2 h(forward.x, forward.z);
    const float len = glm::length(h);
    return len > 1e-4f ? h / len : glm::vec2(0.0f, 1.0f);
}

bool Autopilot::targetsMet() const {
    const CarBehavior* o = objectives.get();
    if (!o) return false;
    return DriftCounter::Drift >= o->driftpoint && o->flag_collect >= o->flag && o->checkpoint_collect >= o->checkpoint;
}

void Autopilot::onFixedUpdate() {
    vehicle::VehicleController* c = car.get();
    if (!c || track.line.size() < 2) return;
    const double dt = time().fixedDelta();
    const float speed = c->speedKmh();
    const glm::vec2 position = toTrack(c->transform().position());
    progress_ = track.nearestDistance(position, progress_, 40.0f);
    // Far from where it thought it was (put back on the road): look along the whole line.
    if (glm::distance(position, track.pointAt(progress_)) > track.width + 10.0f)
        progress_ = track.nearestDistance(position, track.length() * 0.5f, track.length());

    // Stuck against something: back out with the wheel turned the other way.
    if (reverseFor_ > 0.0) {
        reverseFor_ -= dt;
        c->setInput(-weaveSign_ * 0.6f, 0.0f, 1.0f, false);
        return;
    }
    stuckFor_ = speed < 4.0f ? stuckFor_ + dt : 0.0;
    if (stuckFor_ > 2.5) {
        stuckFor_ = 0.0;
        reverseFor_ = 1.5;
        return;
    }

    // Aim at a point ahead on the line; further ahead at speed.
    const float lookAhead = 9.0f + speed * 0.12f;
    const glm::vec2 aim = track.pointAt(progress_ + lookAhead) - position;
    const glm::vec2 heading = headingOnTrack();
    const float angle = std::atan2(glm::dot(aim, rightOf(heading)), glm::dot(aim, heading));
    float steer = std::clamp(angle * 2.2f, -0.9f, 0.9f);

    if (!targetsMet()) {
        // Weave about the line: hold a turn inside the scoring band, swing the other way once
        // the aim point has crossed over, and turn harder when the line itself bends.
        constexpr float swing = 0.06f;
        if (angle > swing) weaveSign_ = 1.0f;
        if (angle < -swing) weaveSign_ = -1.0f;
        const float wanted = std::max(weaveSteer, std::abs(steer));
        steer = std::clamp(weaveSign_ * wanted, -0.9f, 0.9f);
    }

    // Slow for the sharpest bend coming up.
    float bend = 0.0f;
    for (float ahead = 0.0f; ahead <= 40.0f; ahead += 10.0f)
        bend = std::max(bend, track.curvatureAt(progress_ + ahead));
    const float bendKmh = bend > 1e-4f ? std::sqrt(cornerGrip / bend) * 3.6f : cruiseKmh;
    const float target = std::max(28.0f, std::min(cruiseKmh, bendKmh));
    float throttle = std::clamp(0.35f + (target - speed) * 0.08f, 0.12f, 1.0f);
    float brake = 0.0f;
    if (speed > target + 8.0f) {
        // Keeps a little throttle on: drift points count only while the throttle is open.
        throttle = 0.12f;
        brake = std::clamp((speed - target - 8.0f) * 0.05f, 0.0f, 0.6f);
    }
    c->setInput(steer, throttle, brake, false);
}

void Autopilot::onDestroy() {
    if (vehicle::VehicleController* c = car.get()) c->clearInput();
}

std::string Autopilot::currentEnvironment() {
    const std::optional<World> world = WorldTable::chosenWorld();
    return world ? std::string(WorldTable::row(*world).name) : std::string();
}

Autopilot* Autopilot::engage(core::Engine& engine, std::string* error) {
    auto fail = [&](const std::string& why) -> Autopilot* {
        if (error) *error = why;
        return nullptr;
    };
    const std::string environment = currentEnvironment();
    const int level = GUIManager::currentLevel();
    if (environment.empty() || level < 1 || level > TrackSet::kLevels) return fail("no level is chosen");
    CarBehavior* carScript = engine.findObjectOfType<CarBehavior>();
    if (!carScript) return fail("no car is shown");
    auto* controller = carScript->gameObject().getComponent<vehicle::VehicleController>();
    if (!controller) return fail("the shown car has no vehicle controller");
    core::GameObject* trackObject = engine.find("Track " + std::to_string(level));
    if (!trackObject) return fail("track " + std::to_string(level) + " is not shown");
    std::string why;
    std::optional<TrackSet> set = TrackSet::load(TrackSet::fileFor(environment), &why);
    if (!set) return fail(why);

    disengage(engine);
    // On an object of its own: the car's body stays as it is.
    Autopilot& bot = engine.createObject("Autopilot").addComponent<Autopilot>();
    bot.track = set->tracks[static_cast<std::size_t>(level - 1)];
    bot.trackObject = *trackObject;
    bot.car = *controller;
    bot.objectives = *carScript;
    return &bot;
}

void Autopilot::disengage(core::Engine& engine) {
    for (Autopilot* bot : engine.findObjectsOfType<Autopilot>(true)) {
        if (vehicle::VehicleController* c = bot->car.get()) c->clearInput();
        engine.destroy(bot->gameObject());
    }
}
