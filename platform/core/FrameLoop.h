#pragma once

#include <cstdint>

namespace core {

class Engine;

// The headless frame loop: fixed frames of 1/60 real second, run as fast as the machine
// allows. The program's --headless mode, the scenario runner and the tests all step the
// engine through this, so what a test sees is what the game does.
class FrameLoop {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    explicit FrameLoop(Engine& engine) : engine_(engine) {}

    void step();
    // Stops early when the game asks to quit. Returns the frames run.
    std::uint64_t runFrames(std::uint64_t frames);
    // Real seconds at 60 frames each.
    std::uint64_t runSeconds(double realSeconds);
    std::uint64_t framesRun() const { return frames_; }

    static std::uint64_t framesFor(double realSeconds);

private:
    Engine& engine_;
    std::uint64_t frames_ = 0;
};

}  // namespace core
