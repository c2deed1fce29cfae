#pragma once

#include "game/Track.h"

#include "platform/core/Ref.h"

#include <glm/glm.hpp>

#include <optional>
#include <string>

namespace core {
class Engine;
class GameObject;
}  // namespace core
namespace vehicle {
class VehicleController;
}
class CarBehavior;

// A player on the keyboard, for automation: every frame it looks where a player looks (the
// road ahead of the shown car, the speed, whether drift points are still wanted) and says
// which of the arrow keys to hold. It holds a turn one way or the other while points are
// wanted, so the car weaves along the road in held drifts; once the targets are met it
// steers only where the road bends. It eases off for sharp bends and backs out when stuck.
// It only decides: the scenario runner presses the keys through SDL events.
class KeyDriver {
public:
    struct Keys {
        bool left = false;
        bool right = false;
        bool up = false;
        bool down = false;
    };

    // Drives the shown car of the running level; nothing, with the reason, without one.
    static std::optional<KeyDriver> start(core::Engine& engine, std::string* error);

    // The keys to hold for the next frame, `seconds` after the last call. All up once the car
    // is gone.
    Keys decide(double seconds);

private:
    bool targetsMet() const;
    glm::vec2 onTrack(glm::vec3 world) const;

    Track track_;
    core::Ref<core::GameObject> trackObject_;
    core::Ref<vehicle::VehicleController> car_;
    core::Ref<CarBehavior> objectives_;
    float progress_ = 0.0f;
    float side_ = 1.0f;
    bool throttle_ = true;
    double stuckFor_ = 0.0;
    double reverseFor_ = 0.0;
};
