#pragma once

namespace haptics {

// Whatever shakes in the player's hands: game pads, joysticks, the phone. Main thread only.
class Rumble {
public:
    virtual ~Rumble() = default;
    // strength 0..1 for `milliseconds`; a device that cannot rumble ignores it.
    virtual void play(float strength, int milliseconds) = 0;
};

}  // namespace haptics
