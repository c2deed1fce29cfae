#pragma once

#include "platform/core/EngineSystem.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Wall time of each whole frame: from the start of one frame's input step to the start of the
// next, so whatever runs between them (the window's event poll, a scene built at the end of a
// frame, the swap) counts; the last frame ends at its render step. Add it after the frame
// renderer so that its render step comes last.
class FrameStats : public core::EngineSystem {
public:
    struct Summary {
        std::size_t frames = 0;
        double p50 = 0;  // seconds
        double p99 = 0;
        double max = 0;
    };

    core::SystemPhase phase() const override { return core::SystemPhase::Stats; }
    void input(core::Engine& engine) override;
    void render(core::Engine& engine) override;

    // One frame's wall time, in seconds.
    void add(double seconds);
    // The frames so far, the one still running included up to its render step.
    Summary summary() const;
    // "frames 600, p50 1.20 ms, p99 3.40 ms, max 8.90 ms"
    static std::string line(const Summary& summary);
    // The times alone: "p50 1.20 ms, p99 3.40 ms, max 8.90 ms"
    static std::string times(const Summary& summary);

private:
    using Clock = std::chrono::steady_clock;
    std::vector<double> seconds_;
    std::optional<Clock::time_point> frameStart_;
    std::optional<Clock::time_point> lastRenderEnd_;
};
