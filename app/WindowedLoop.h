#pragma once

#include "app/FrameRenderer.h"
#include "app/SdlInput.h"

#include <SDL2/SDL.h>

#include <cstdint>
#include <optional>

namespace core {
class Engine;
}
namespace render {
class GlContext;
class Renderer;
}  // namespace render
namespace ui {
class UiSystem;
}

// The windowed game's frames, one step at a time: the window's input, the engine's frame on
// the wall clock (a stall is not simulated in one go) drawn to the window, and the screen
// saver held off while the game asks for it. The desktop calls step() in a loop; the browser
// calls it once per display frame. Drawing is in the engine while the loop lives.
class WindowedLoop {
public:
    // `frameLimit` ends the run after that many frames (--frames); none runs until quit.
    WindowedLoop(core::Engine& engine, ui::UiSystem& ui, render::GlContext& gl, render::Renderer& renderer,
                 std::optional<std::uint64_t> frameLimit);
    ~WindowedLoop();
    WindowedLoop(const WindowedLoop&) = delete;
    WindowedLoop& operator=(const WindowedLoop&) = delete;

    // Runs one frame; false, running none, once the game has quit or the frames are done.
    bool step();
    std::uint64_t frames() const { return frames_; }

private:
    core::Engine& engine_;
    FrameRenderer frameRenderer_;
    SdlInput input_;
    std::optional<std::uint64_t> frameLimit_;
    std::uint64_t frames_ = 0;
    bool keepingAwake_ = false;
    Uint64 last_ = 0;
    double ticksPerSecond_;
};
