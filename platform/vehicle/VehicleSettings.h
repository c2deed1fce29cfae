#pragma once

#include <string_view>

namespace core {
class Engine;
}

namespace vehicle {

// How the player steers on screen: a steering wheel (a slider), tilting the device (the
// pointer's x on desktop) or four buttons. Keys and the game pad always work as well.
enum class ControlMode { Buttons, SteeringWheel, Tilt };

// The settings of the vehicle controller, one set per engine; the game keeps them in its
// preferences and sets them here.
class VehicleSettings {
public:
    // The ones provided to the engine, or else the engine's own, made at their defaults on
    // the first ask and kept across scenes. Main thread only.
    static VehicleSettings& of(core::Engine& engine);

    // Both off: the on-screen buttons. The steering wheel wins when both are on.
    bool steeringWheel = false;
    bool tilt = false;
    // The physics step in seconds; the controller gives it to the engine's clock when it
    // starts. Times outside 0.002..0.05 are clamped and anything else gives 0.02, with a
    // warning.
    double fixedStep = 0.02;
    // Tilt: how far the pointer goes from the middle of the window (as a share of its width)
    // for full lock, and the dead zone around the middle.
    float tiltRange = 0.35f;
    float tiltDeadZone = 0.03f;

    ControlMode mode() const;
    void setMode(ControlMode mode);
    // steering wheel -> tilt -> buttons -> steering wheel
    ControlMode cycleMode();
    static std::string_view modeName(ControlMode mode);
};

}  // namespace vehicle
