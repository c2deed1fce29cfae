#include "platform/haptics/DeviceRumble.h"

#include "platform/core/Log.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>

namespace haptics {

DeviceRumble::DeviceRumble() {
    // The input opens the game controllers; the joysticks are ours, and force feedback is
    // started on first need, so a system without it still rumbles its pads.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        core::Log::warning("HAPTICS", std::string("no rumble: ") + SDL_GetError());
        return;
    }
    ready_ = true;
}

DeviceRumble::~DeviceRumble() {
    for (auto& [id, motor] : motors_) {
        if (motor.haptic) SDL_HapticClose(motor.haptic);
        if (motor.ownJoystick) SDL_JoystickClose(motor.ownJoystick);
    }
    // Nothing else in the game starts force feedback.
    if (SDL_WasInit(SDL_INIT_HAPTIC) != 0) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    if (ready_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

DeviceRumble::Motor& DeviceRumble::motorFor(int deviceIndex, int instanceId) {
    if (auto found = motors_.find(instanceId); found != motors_.end()) return found->second;
    Motor& motor = motors_[instanceId];
    if (SDL_WasInit(SDL_INIT_HAPTIC) == 0 && SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        core::Log::info("HAPTICS", std::string("no force feedback: ") + SDL_GetError());
        return motor;
    }
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(instanceId);
    if (!joystick) joystick = motor.ownJoystick = SDL_JoystickOpen(deviceIndex);
    if (joystick && SDL_JoystickIsHaptic(joystick) == SDL_TRUE) {
        motor.haptic = SDL_HapticOpenFromJoystick(joystick);
        if (motor.haptic && SDL_HapticRumbleInit(motor.haptic) != 0) {
            SDL_HapticClose(motor.haptic);
            motor.haptic = nullptr;
        }
    }
    return motor;
}

void DeviceRumble::play(float strength, int milliseconds) {
    if (!ready_) return;
    const float s = std::clamp(strength, 0.0f, 1.0f);
    const auto level = static_cast<Uint16>(s * 65535.0f);
    const auto length = static_cast<Uint32>(std::max(milliseconds, 0));
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        if (id < 0) continue;
        // A pad's own rumble first; a pad without one may still have a haptic motor.
        if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(id)) {
            if (SDL_GameControllerRumble(pad, level, level, length) == 0) continue;
        }
        if (SDL_Haptic* motor = motorFor(i, id).haptic) SDL_HapticRumblePlay(motor, s, length);
    }
}

}  // namespace haptics
