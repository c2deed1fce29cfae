/*
 * Turns tilt angles into a pointer position: 22.5 degrees right gives 0.75.
 */
#include "app/DeviceTilt.h"

#include <algorithm>
#include <cmath>

double DeviceTilt::rightwardLean(double beta, double gamma, int screenAngle) {
    // Folds any turn into 0 to 359: -90 becomes 270.
    switch (((screenAngle % 360) + 360) % 360) {
    case 90: return beta;
    case 180: return -gamma;
    case 270: return -beta;
    default: return gamma;
    }
}

float DeviceTilt::pointerX(double rightwardLean) {
    if (!std::isfinite(rightwardLean)) return 0.5f;
    return static_cast<float>(std::clamp(0.5 + 0.5 * rightwardLean / kFullLean, 0.0, 1.0));
}
