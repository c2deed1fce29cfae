/*
 * Collects frame times and sums them up as percentiles. Each input step closes the previous frame
 * and opens the next, while the render step marks a provisional end for the frame still running.
 */
#include "app/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Nearest rank: the smallest time that at least `fraction` of the frames do not exceed.
double percentile(const std::vector<double>& sorted, double fraction) {
    // With 5 frames, 0.50 gives 2.5, rounded up to rank 3, so index 2. The list must not be empty.
    const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

void FrameStats::input(core::Engine& /*engine*/) {
    const Clock::time_point now = Clock::now();
    if (frameStart_) add(std::chrono::duration<double>(now - *frameStart_).count());
    frameStart_ = now;
    // An old render end would lie before the new start and give a negative time.
    lastRenderEnd_.reset();
}

void FrameStats::render(core::Engine& /*engine*/) { lastRenderEnd_ = Clock::now(); }

void FrameStats::add(double seconds) { seconds_.push_back(seconds); }

FrameStats::Summary FrameStats::summary() const {
    // Sorts a copy, so recording can go on afterwards.
    std::vector<double> sorted = seconds_;
    if (frameStart_ && lastRenderEnd_)
        sorted.push_back(std::chrono::duration<double>(*lastRenderEnd_ - *frameStart_).count());
    Summary s;
    s.frames = sorted.size();
    if (sorted.empty()) return s;
    std::sort(sorted.begin(), sorted.end());
    s.p50 = percentile(sorted, 0.50);
    s.p99 = percentile(sorted, 0.99);
    s.max = sorted.back();
    return s;
}

std::string FrameStats::line(const Summary& summary) {
    return "frames " + std::to_string(summary.frames) + ", " + times(summary);
}

std::string FrameStats::times(const Summary& summary) {
    char text[128];
    std::snprintf(text, sizeof text, "p50 %.2f ms, p99 %.2f ms, max %.2f ms", summary.p50 * 1000.0,
                  summary.p99 * 1000.0, summary.max * 1000.0);
    return text;
}
