#pragma once

#include <SDL2/SDL.h>

#include <glm/vec2.hpp>

#include <vector>

namespace core {
class Engine;
}
namespace ui {
class UiSystem;
}

// Turns the window's SDL events into the game's input: mouse and touch to the UI's pointer
// events (in drawable pixels, so HiDPI screens hit what they show), keys and game pads to
// core::Input, dropped files to the drop listener, and the close button to quitting.
class SdlInput {
public:
    SdlInput(core::Engine& engine, ui::UiSystem& ui, SDL_Window* window);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    void poll();

private:
    void handle(const SDL_Event& e);
    void key(SDL_Scancode code, bool down);
    void padAxis(SDL_GameControllerAxis axis, Sint16 value);
    void padButton(SDL_GameControllerButton button, bool down);
    glm::vec2 toDrawable(float windowX, float windowY) const;
    glm::vec2 fingerToDrawable(float x, float y) const;

    core::Engine& engine_;
    ui::UiSystem& ui_;
    SDL_Window* window_;
    std::vector<SDL_GameController*> pads_;
};
