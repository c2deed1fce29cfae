/*
 * Steps the engine in fixed frames, turning a time span into a whole number of frames first.
 */
#include "platform/core/FrameLoop.h"

#include "platform/core/Engine.h"

#include <cmath>

namespace core {

void FrameLoop::step() {
    engine_.frame(kFrameSeconds);
    ++frames_;
}

std::uint64_t FrameLoop::runFrames(std::uint64_t frames) {
    std::uint64_t ran = 0;
    while (ran < frames && !engine_.quitRequested()) {
        step();
        ++ran;
    }
    return ran;
}

std::uint64_t FrameLoop::framesFor(double realSeconds) {
    // The negated test turns NaN away too; 0.99 s gives llround(59.4) = 59 frames.
    if (!(realSeconds > 0.0)) return 0;
    return static_cast<std::uint64_t>(std::llround(realSeconds * 60.0));
}

std::uint64_t FrameLoop::runSeconds(double realSeconds) { return runFrames(framesFor(realSeconds)); }

}  // namespace core
