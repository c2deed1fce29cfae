#pragma once

#include <cstdint>

namespace core {

// The frame clock. Game time advances by real frame time x time scale. The scale is 1 while
// playing and kPausedScale while paused, never 0, so that scheduled calls and deferred tasks
// keep running, only 10,000 times slower. Clocks are doubles: at the paused scale a frame
// adds about 1.7e-6 s, which a float clock would lose.
class GameTime {
public:
    static constexpr double kPausedScale = 0.0001;
    static constexpr double kDefaultFixedDelta = 0.02;
    static constexpr int kDefaultMaxFixedSteps = 8;

    double timeScale() const { return timeScale_; }
    // A scale of 0 or below (or not a number) would stop the clock for good; it is taken as
    // the paused scale, with a warning.
    void setTimeScale(double scale);

    double realDelta() const { return realDelta_; }
    double delta() const { return delta_; }
    double time() const { return time_; }
    double realTime() const { return realTime_; }
    std::uint64_t frameCount() const { return frameCount_; }

    // Physics steps in fixed steps of game time from an accumulator; a frame runs at most
    // maxFixedSteps of them and drops the rest, so a slow frame cannot snowball.
    double fixedDelta() const { return fixedDelta_; }
    void setFixedDelta(double seconds);
    int maxFixedSteps() const { return maxFixedSteps_; }
    void setMaxFixedSteps(int steps);
    double fixedAccumulator() const { return accumulator_; }

    // Called by the engine at the top of each frame.
    void beginFrame(double realDelta);
    // How many fixed steps this frame runs; takes them from the accumulator.
    int takeFixedSteps();

private:
    double timeScale_ = 1.0;
    double realDelta_ = 0.0;
    double delta_ = 0.0;
    double time_ = 0.0;
    double realTime_ = 0.0;
    std::uint64_t frameCount_ = 0;
    double fixedDelta_ = kDefaultFixedDelta;
    int maxFixedSteps_ = kDefaultMaxFixedSteps;
    double accumulator_ = 0.0;
};

}  // namespace core
