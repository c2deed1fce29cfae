/*
 * Turns real frame time into scaled game time and into whole fixed steps. beginFrame fills the
 * accumulator that takeFixedSteps then drains, so it has to run first.
 */
#include "platform/core/GameTime.h"

#include "platform/core/Log.h"

#include <cmath>
#include <string>

namespace core {

void GameTime::setTimeScale(double scale) {
    if (!(scale > 0.0) || !std::isfinite(scale)) {
        Log::warning("CORE", "time scale " + std::to_string(scale) + " would stop the clock; using " +
                                 std::to_string(kPausedScale));
        scale = kPausedScale;
    }
    timeScale_ = scale;
}

void GameTime::setFixedDelta(double seconds) {
    // A zero step would drain nothing and make the fmod in takeFixedSteps NaN.
    if (seconds > 0.0 && std::isfinite(seconds)) {
        fixedDelta_ = seconds;
    } else {
        Log::warning("CORE", "fixed step " + std::to_string(seconds) + " is not a positive time; keeping " +
                                 std::to_string(fixedDelta_));
    }
}

void GameTime::setMaxFixedSteps(int steps) { maxFixedSteps_ = steps < 1 ? 1 : steps; }

void GameTime::beginFrame(double realDelta) {
    if (!(realDelta >= 0.0) || !std::isfinite(realDelta)) realDelta = 0.0;
    realDelta_ = realDelta;
    delta_ = realDelta * timeScale_;
    time_ += delta_;
    realTime_ += realDelta;
    accumulator_ += delta_;
    ++frameCount_;
}

int GameTime::takeFixedSteps() {
    int steps = 0;
    while (accumulator_ >= fixedDelta_ && steps < maxFixedSteps_) {
        accumulator_ -= fixedDelta_;
        ++steps;
    }
    // With the defaults, a 0.25 s frame on an empty accumulator runs 8 steps (0.16 s); of the 0.09
    // s left, about 0.01 s is kept.
    if (accumulator_ >= fixedDelta_) accumulator_ = std::fmod(accumulator_, fixedDelta_);
    return steps;
}

}  // namespace core
