#include "app/KeyDriver.h"

#include "game/Autopilot.h"
#include "game/CarBehavior.h"
#include "game/DriftCounter.h"
#include "game/GUIManager.h"
#include "game/TrackSet.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>

namespace {

// A player's cruising speed on these roads, and the least they slow to for a bend.
constexpr float kCruiseKmh = 58.0f;
constexpr float kSlowestKmh = 30.0f;
// The sideways pull a player trusts in a bend, m/s^2.
constexpr float kCornerGrip = 5.5f;
// Off the line by this angle (radians) a player turns in; weaving, the turn swaps sides
// once the road ahead has crossed over by this much.
constexpr float kTurnIn = 0.12f;
constexpr float kSwap = 0.06f;
constexpr float kSpeedBand = 4.0f;

// To the driver's right on the ground plane: +z forward and +y up put +x on the left.
glm::vec2 rightOf(glm::vec2 direction) { return {-direction.y, direction.x}; }

}  // namespace

std::optional<KeyDriver> KeyDriver::start(core::Engine& engine, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<KeyDriver> {
        if (error) *error = why;
        return std::nullopt;
    };
    const std::string environment = Autopilot::currentEnvironment();
    const int level = GUIManager::currentLevel();
    if (environment.empty() || level < 1 || level > TrackSet::kLevels) return fail("no level is chosen");
    CarBehavior* objectives = engine.findObjectOfType<CarBehavior>();
    if (!objectives) return fail("no car is shown");
    auto* car = objectives->gameObject().getComponent<vehicle::VehicleController>();
    if (!car) return fail("the shown car has no vehicle controller");
    core::GameObject* trackObject = engine.find("Track " + std::to_string(level));
    if (!trackObject) return fail("track " + std::to_string(level) + " is not shown");
    std::string why;
    std::optional<TrackSet> set = TrackSet::load(TrackSet::fileFor(environment), &why);
    if (!set) return fail(why);
    KeyDriver driver;
    driver.track_ = set->tracks[static_cast<std::size_t>(level - 1)];
    driver.trackObject_ = *trackObject;
    driver.car_ = *car;
    driver.objectives_ = *objectives;
    driver.progress_ = driver.track_.nearestDistance(driver.onTrack(car->transform().position()), 0.0f, 1e6f);
    return driver;
}

glm::vec2 KeyDriver::onTrack(glm::vec3 world) const {
    const core::GameObject* t = trackObject_.get();
    const glm::vec3 local = t ? t->transform().inverseTransformPoint(world) : world;
    return {local.x, local.z};
}

bool KeyDriver::targetsMet() const {
    const CarBehavior* o = objectives_.get();
    return o && DriftCounter::Drift >= o->driftpoint;
}

KeyDriver::Keys KeyDriver::decide(double seconds) {
    const vehicle::VehicleController* car = car_.get();
    Keys keys;
    if (!car || track_.line.size() < 2) return keys;
    const float speed = car->speedKmh();
    const glm::vec2 position = onTrack(car->transform().position());
    // A car put back on the road may be far from where it was.
    progress_ = track_.nearestDistance(position, progress_, 60.0f);

    if (reverseFor_ > 0.0) {
        reverseFor_ -= seconds;
        keys.down = true;
        (side_ > 0.0f ? keys.left : keys.right) = true;
        return keys;
    }
    stuckFor_ = speed < 4.0f ? stuckFor_ + seconds : 0.0;
    if (stuckFor_ > 2.5) {
        stuckFor_ = 0.0;
        reverseFor_ = 1.5;
    }

    const float lookAhead = 9.0f + speed * 0.12f;
    const glm::vec2 aim = track_.pointAt(progress_ + lookAhead) - position;
    const core::GameObject* t = trackObject_.get();
    glm::vec3 forward = car->transform().forward();
    if (t) forward = glm::inverse(t->transform().rotation()) * forward;
    glm::vec2 heading(forward.x, forward.z);
    heading = glm::length(heading) > 1e-4f ? glm::normalize(heading) : glm::vec2(0.0f, 1.0f);
    const float angle = std::atan2(glm::dot(aim, rightOf(heading)), glm::dot(aim, heading));

    if (!targetsMet()) {
        // Always in a held turn, toward the road ahead: a weave of held drifts.
        if (angle > kSwap) side_ = 1.0f;
        if (angle < -kSwap) side_ = -1.0f;
        (side_ > 0.0f ? keys.right : keys.left) = true;
    } else if (angle > kTurnIn) {
        keys.right = true;
    } else if (angle < -kTurnIn) {
        keys.left = true;
    }

    float bend = 0.0f;
    for (float ahead = 0.0f; ahead <= 40.0f; ahead += 10.0f)
        bend = std::max(bend, track_.curvatureAt(progress_ + ahead));
    const float bendKmh = bend > 1e-4f ? std::sqrt(kCornerGrip / bend) * 3.6f : kCruiseKmh;
    const float target = std::max(kSlowestKmh, std::min(kCruiseKmh, bendKmh));
    // A player keeps the throttle down until the speed is right, and lets it be until the
    // speed has fallen off a little, rather than blipping it every frame.
    if (speed < target - kSpeedBand) throttle_ = true;
    if (speed > target + kSpeedBand) throttle_ = false;
    keys.up = throttle_;
    keys.down = speed > target + 15.0f;
    return keys;
}
