/*
 * Each step polls the input, times itself against the previous step and hands that delta to the
 * engine, which draws through the frame renderer registered here.
 */
#include "app/WindowedLoop.h"

#include "platform/core/Engine.h"
#include "platform/render/GlContext.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>

namespace {
constexpr double kLongestFrame = 0.1;  // a stall (a dragged window) is not simulated in one go
}

WindowedLoop::WindowedLoop(core::Engine& engine, ui::UiSystem& ui, render::GlContext& gl, render::Renderer& renderer,
                           std::optional<std::uint64_t> frameLimit)
    : engine_(engine),
      frameRenderer_(gl, renderer),
      input_(engine, ui, gl.window()),
      frameLimit_(frameLimit),
      ticksPerSecond_(static_cast<double>(SDL_GetPerformanceFrequency())) {
    const glm::ivec2 size = gl.drawableSize();
    ui.setScreenSize(size.x, size.y);
    engine_.addSystem(frameRenderer_);
}

// The engine was given this member, so it must be removed before the member is destroyed.
WindowedLoop::~WindowedLoop() { engine_.removeSystem(frameRenderer_); }

bool WindowedLoop::step() {
    // A limit of 2 runs frames 0 and 1; the third call returns false.
    if (engine_.quitRequested() || (frameLimit_ && frames_ >= *frameLimit_)) return false;
    // The clock starts with the first frame, not with the first scene's loading.
    if (frames_ == 0) last_ = SDL_GetPerformanceCounter();
    input_.poll();
    const Uint64 now = SDL_GetPerformanceCounter();
    // A 2.5 s gap counts as 0.1 s; last_ still moves to now, so the rest is dropped.
    const double delta = std::min(static_cast<double>(now - last_) / ticksPerSecond_, kLongestFrame);
    last_ = now;
    engine_.frame(delta);
    ++frames_;
    if (engine_.input().keepDisplayAwake() != keepingAwake_) {
        keepingAwake_ = engine_.input().keepDisplayAwake();
        keepingAwake_ ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
    }
    return true;
}
