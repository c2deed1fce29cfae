#pragma once

// A device's tilt, from the angles the browser reports for its orientation, turned into what
// the tilt steering reads: the pointer's place across the window (core::Input::pointerX, the
// desktop's stand-in for the tilt), 0.5 held level. A lean of kFullLean degrees to the right
// puts it at the right edge (1), to the left at the left edge (0).
class DeviceTilt {
public:
    static constexpr double kFullLean = 45.0;

    // Degrees the device leans to the player's right as they see the screen. `beta` is the
    // front-to-back angle and `gamma` the left-to-right one of the device held upright;
    // `screenAngle` is how far the screen's picture is turned from that (0, 90, 180, 270),
    // so held sideways the lean comes from beta.
    static double rightwardLean(double beta, double gamma, int screenAngle);
    static float pointerX(double rightwardLean);
};
