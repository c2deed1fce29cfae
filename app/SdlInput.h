#pragma once

#include "app/TiltSensor.h"
#include "platform/core/EngineSystem.h"

#include <SDL2/SDL.h>

#include <glm/vec2.hpp>

#include <memory>
#include <vector>

namespace core {
class Engine;
}
namespace ui {
class UiSystem;
}

// Turns the window's SDL events into the game's input: mouse and touch to the UI's pointer
// events (in drawable pixels, so HiDPI screens hit what they show), keys and game pads to
// core::Input, dropped files to the drop listener, and the close button to quitting. Touches
// and mouse presses, keys and pads each say which the player used last; the tilt sensor
// (TiltSensor) is announced to core::Input and read at each poll.
//
// With no window (headless, under a scenario) touches land on the UI's screen size, and the
// events that automation pushes go through here exactly as a device's would. As an engine
// system it polls at the input step of every frame; the windowed loop polls before each frame.
class SdlInput : public core::EngineSystem {
public:
    SdlInput(core::Engine& engine, ui::UiSystem& ui, SDL_Window* window);
    core::SystemPhase phase() const override { return core::SystemPhase::Events; }
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    void poll();
    void input(core::Engine& engine) override;

private:
    void handle(const SDL_Event& e);
    void key(SDL_Scancode code, bool down);
    void padAxis(SDL_GameControllerAxis axis, Sint16 value);
    void padButton(SDL_GameControllerButton button, bool down);
    glm::vec2 toDrawable(float windowX, float windowY) const;
    glm::vec2 fingerToDrawable(float x, float y) const;
    glm::ivec2 drawableSize() const;

    core::Engine& engine_;
    ui::UiSystem& ui_;
    SDL_Window* window_;
    // Where the mouse last was, in drawable pixels: the wheel event does not say.
    glm::vec2 mouse_{0.0f};
    std::vector<SDL_GameController*> pads_;
    std::unique_ptr<TiltSensor> tilt_;
};
