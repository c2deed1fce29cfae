#pragma once

#include "platform/haptics/Rumble.h"

#include <map>

struct _SDL_Haptic;
struct _SDL_Joystick;

namespace haptics {

// The rumble of the devices in reach. On the desktop: every open game controller through SDL's
// controller rumble, and any other joystick with force feedback through SDL's haptic rumble;
// nothing when none is plugged in. In the browser: the phone's vibration motor
// (navigator.vibrate), which has one strength. Main thread only.
class DeviceRumble : public Rumble {
public:
    DeviceRumble();
    ~DeviceRumble() override;
    DeviceRumble(const DeviceRumble&) = delete;
    DeviceRumble& operator=(const DeviceRumble&) = delete;

    void play(float strength, int milliseconds) override;

private:
    struct Motor {
        _SDL_Joystick* ownJoystick = nullptr;  // opened here; null when the input opened it
        _SDL_Haptic* haptic = nullptr;         // null: the joystick cannot rumble
    };
    // The haptic motor of a joystick that is not a game controller, opened on first use.
    Motor& motorFor(int deviceIndex, int instanceId);

    std::map<int, Motor> motors_;
    bool ready_ = false;
};

}  // namespace haptics
