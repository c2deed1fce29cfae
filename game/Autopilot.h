#pragma once

#include "game/Track.h"

#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"

#include <glm/glm.hpp>

#include <string>
#include <string_view>

namespace vehicle {
class VehicleController;
}

class CarBehavior;
namespace core {
class Engine;
}

// A driver bot for the chosen car, using only the inputs a player has (steering, throttle,
// brake). It follows the track's centre line through every gate, weaves while drift points
// are still wanted so that its steering stays in the scoring band (beyond 0.22 either way and
// short of full lock), and drives straight once every target is met. It slows for bends and
// backs out when it gets stuck.
class Autopilot : public core::ScriptOf<Autopilot> {
public:
    static constexpr std::string_view kClassName = "Autopilot";

    // The track in the coordinates of `trackObject` (the shown level's track object).
    Track track;
    core::Ref<core::GameObject> trackObject;
    core::Ref<vehicle::VehicleController> car;
    core::Ref<CarBehavior> objectives;

    float cruiseKmh = 52.0f;
    float weaveSteer = 0.42f;  // inside the scoring band, with room for easing
    float cornerGrip = 5.5f;   // lateral acceleration it allows itself in bends, m/s^2

    float progress() const { return progress_; }

    // Puts a bot in the shown car of the running level (the environment and level of the
    // shared state); nullptr with the reason when there is no level to drive.
    static Autopilot* engage(core::Engine& engine, std::string* error);
    // Takes every bot out; the player drives again.
    static void disengage(core::Engine& engine);
    // "snow", "jungle", "desert", or empty when no environment is chosen.
    static std::string currentEnvironment();

protected:
    void onFixedUpdate() override;
    void onDestroy() override;

private:
    bool targetsMet() const;
    glm::vec2 toTrack(glm::vec3 world) const;
    glm::vec2 headingOnTrack() const;

    float progress_ = 0.0f;
    float weaveSign_ = 1.0f;
    double stuckFor_ = 0.0;
    double reverseFor_ = 0.0;
};
