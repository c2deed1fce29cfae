#pragma once

namespace core {
class Input;
}

// The device's tilt sensor, announced to core::Input (hasTiltSensor). On the desktop it is
// SDL's accelerometer, only announced: the pointer stands in for its reading. In the browser
// it is the page's device orientation, which is there from its first real reading on, and
// whose lean poll() hands to the input as the pointer's place (DeviceTilt).
class TiltSensor {
public:
    explicit TiltSensor(core::Input& input);
    ~TiltSensor();
    TiltSensor(const TiltSensor&) = delete;
    TiltSensor& operator=(const TiltSensor&) = delete;

    // Each frame, before the frame reads the input.
    void poll();

private:
    core::Input& input_;
};
