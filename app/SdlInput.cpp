/*
 * Carries SDL's events into the engine's input state and the user interface. Each poll empties the
 * SDL queue through handle and then polls the tilt sensor; handle passes keys and pad changes to
 * core::Input and pointer events to ui::UiSystem. Mouse and finger positions are first turned into
 * drawable pixels, the unit setScreenSize is given. The window may be null, in which case the
 * interface's own screen size stands in for the drawable's.
 */
#include "app/SdlInput.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <string>

namespace {

// Touch ids become pointer ids above the mouse's 0.
int pointerOf(SDL_FingerID finger) { return 1 + static_cast<int>(finger & 0xffff); }

}  // namespace

// A subsystem that fails to start is logged and construction goes on, so the program can run
// without pads. The window is used but not owned: the destructor leaves it alone.
SdlInput::SdlInput(core::Engine& engine, ui::UiSystem& ui, SDL_Window* window)
    : engine_(engine), ui_(ui), window_(window) {
    // Touches arrive once, as touches, not again as made-up mouse clicks.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
        core::Log::warning("INPUT", std::string("no event queue: ") + SDL_GetError());
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        core::Log::warning("INPUT", std::string("no game pad support: ") + SDL_GetError());
    tilt_ = std::make_unique<TiltSensor>(engine_.input());
}

SdlInput::~SdlInput() {
    // Pads are closed while their subsystem is still running, since quitting it would leave the
    // handles invalid.
    for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    // Released by hand because members are otherwise destroyed after this body, when the event
    // subsystem has already been given up.
    tilt_.reset();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void SdlInput::poll() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    tilt_->poll();
}

// The argument is ignored; the engine given to the constructor is the one used.
void SdlInput::input(core::Engine&) { poll(); }

glm::ivec2 SdlInput::drawableSize() const {
    if (!window_) return ui_.screenSize();
    int dw = 1, dh = 1;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    return {dw, dh};
}

// Window coordinates and drawable pixels differ on high-density screens. With a window 800 wide
// and a drawable 1600 wide, x 400 becomes 800. Without a window the position is taken as pixels
// already.
glm::vec2 SdlInput::toDrawable(float windowX, float windowY) const {
    if (!window_) return {windowX, windowY};
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    const glm::ivec2 d = drawableSize();
    // A window size of 0 would divide by zero, so at least 1 is used.
    return {windowX * static_cast<float>(d.x) / static_cast<float>(std::max(ww, 1)),
            windowY * static_cast<float>(d.y) / static_cast<float>(std::max(wh, 1))};
}

// SDL gives finger positions as fractions of the window, so 0.5 on a drawable 1080 wide is 540.
glm::vec2 SdlInput::fingerToDrawable(float x, float y) const {
    const glm::ivec2 d = drawableSize();
    return {x * static_cast<float>(d.x), y * static_cast<float>(d.y)};
}

void SdlInput::handle(const SDL_Event& e) {
    core::Input& input = engine_.input();
    switch (e.type) {
    case SDL_QUIT: engine_.requestQuit(); break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && window_) {
            int dw = 0, dh = 0;
            // Asked from the window because the event's own numbers are in window units, not
            // drawable pixels.
            SDL_GL_GetDrawableSize(window_, &dw, &dh);
            ui_.setScreenSize(dw, dh);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            input.releaseAll();  // keys released while away would stay held
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button != SDL_BUTTON_LEFT) break;
        // A press on the screen is a touch to the on-screen controls (touch screens on desktops).
        input.setLastSource(core::InputSource::Touch);
        // Kept for the wheel case, so scrolling acts here even if the mouse has not moved since.
        mouse_ = toDrawable(float(e.button.x), float(e.button.y));
        ui_.pointerDown(mouse_, 0);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) ui_.pointerUp(toDrawable(float(e.button.x), float(e.button.y)), 0);
        break;
    case SDL_MOUSEWHEEL: {
        // Positive turns away from the player, whichever way the system's setting flips it.
        const float notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY : e.wheel.preciseY;
        // A flipped event with preciseY -1 counts as 1 notch.
        if (notches != 0.0f) ui_.wheel(mouse_, notches);
        break;
    }
    case SDL_MOUSEMOTION: {
        mouse_ = toDrawable(float(e.motion.x), float(e.motion.y));
        ui_.pointerMove(mouse_, 0);
        int ww = 1, wh = 1;
        if (window_) {
            SDL_GetWindowSize(window_, &ww, &wh);
        } else {
            ww = ui_.screenSize().x;
        }
        // Both numbers are in window units, so no conversion is needed: x 200 in a window 800 wide
        // gives 0.25. The clamp covers positions outside the window, which a drag can report.
        input.setPointerX(std::clamp(float(e.motion.x) / float(std::max(ww, 1)), 0.0f, 1.0f));
        break;
    }
    case SDL_FINGERDOWN:
        input.setLastSource(core::InputSource::Touch);
        ui_.pointerDown(fingerToDrawable(e.tfinger.x, e.tfinger.y), pointerOf(e.tfinger.fingerId));
        break;
    case SDL_FINGERMOTION:
        ui_.pointerMove(fingerToDrawable(e.tfinger.x, e.tfinger.y), pointerOf(e.tfinger.fingerId));
        break;
    case SDL_FINGERUP: ui_.pointerUp(fingerToDrawable(e.tfinger.x, e.tfinger.y), pointerOf(e.tfinger.fingerId)); break;
    case SDL_KEYDOWN:
        // Repeats of a held key are dropped, so one press sets the key down once.
        if (!e.key.repeat) key(e.key.keysym.scancode, true);
        break;
    case SDL_KEYUP: key(e.key.keysym.scancode, false); break;
    case SDL_CONTROLLERDEVICEADDED:
        // In this event "which" is a device index, while in the removal event it is an instance
        // id. That is why removal compares against the joystick's instance id.
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
            pads_.push_back(pad);
            core::Log::info("INPUT", std::string("game pad connected: ") + SDL_GameControllerName(pad));
        }
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        std::erase_if(pads_, [&](SDL_GameController* pad) {
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) != e.cdevice.which) return false;
            SDL_GameControllerClose(pad);
            return true;
        });
        // Keeps a button or stick held at the moment of unplugging from staying held.
        input.releaseAll();
        break;
    case SDL_CONTROLLERAXISMOTION: padAxis(SDL_GameControllerAxis(e.caxis.axis), e.caxis.value); break;
    case SDL_CONTROLLERBUTTONDOWN: padButton(SDL_GameControllerButton(e.cbutton.button), true); break;
    case SDL_CONTROLLERBUTTONUP: padButton(SDL_GameControllerButton(e.cbutton.button), false); break;
    case SDL_DROPFILE:
        if (e.drop.file) {
            // SDL hands over the string and expects it to be freed here, so the path is copied
            // before SDL_free.
            const std::string path = e.drop.file;
            SDL_free(e.drop.file);
            input.dropFile(path);
        }
        break;
    default: break;
    }
}

// Scancodes name places on the keyboard, not letters, so W, A, S and D keep their layout on an
// AZERTY keyboard. Other keys are ignored.
void SdlInput::key(SDL_Scancode code, bool down) {
    using core::Key;
    core::Input& input = engine_.input();
    switch (code) {
    case SDL_SCANCODE_LEFT: input.setDown(Key::Left, down); break;
    case SDL_SCANCODE_RIGHT: input.setDown(Key::Right, down); break;
    case SDL_SCANCODE_UP: input.setDown(Key::Up, down); break;
    case SDL_SCANCODE_DOWN: input.setDown(Key::Down, down); break;
    case SDL_SCANCODE_A: input.setDown(Key::A, down); break;
    case SDL_SCANCODE_D: input.setDown(Key::D, down); break;
    case SDL_SCANCODE_W: input.setDown(Key::W, down); break;
    case SDL_SCANCODE_S: input.setDown(Key::S, down); break;
    case SDL_SCANCODE_SPACE: input.setDown(Key::Space, down); break;
    case SDL_SCANCODE_ESCAPE: input.setDown(Key::Escape, down); break;
    case SDL_SCANCODE_RETURN: input.setDown(Key::Enter, down); break;
    default: break;
    }
}

void SdlInput::padAxis(SDL_GameControllerAxis axis, Sint16 value) {
    using core::PadAxis;
    // The range is lopsided: -32768 / 32767 falls just below -1, and the clamp brings it back.
    const float v = std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f);
    core::Input& input = engine_.input();
    switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: input.setAxis(PadAxis::LeftX, v); break;
    case SDL_CONTROLLER_AXIS_LEFTY: input.setAxis(PadAxis::LeftY, v); break;
    // Triggers run from 0 at rest to 1, so a negative reading counts as not pulled.
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: input.setAxis(PadAxis::TriggerLeft, std::max(v, 0.0f)); break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: input.setAxis(PadAxis::TriggerRight, std::max(v, 0.0f)); break;
    default: break;
    }
}

// The four face buttons are stored by place: A is South, B East, X West and Y North. Buttons
// without a case here are ignored.
void SdlInput::padButton(SDL_GameControllerButton button, bool down) {
    using core::PadButton;
    core::Input& input = engine_.input();
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: input.setDown(PadButton::South, down); break;
    case SDL_CONTROLLER_BUTTON_B: input.setDown(PadButton::East, down); break;
    case SDL_CONTROLLER_BUTTON_X: input.setDown(PadButton::West, down); break;
    case SDL_CONTROLLER_BUTTON_Y: input.setDown(PadButton::North, down); break;
    case SDL_CONTROLLER_BUTTON_START: input.setDown(PadButton::Start, down); break;
    case SDL_CONTROLLER_BUTTON_BACK: input.setDown(PadButton::Back, down); break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: input.setDown(PadButton::DPadLeft, down); break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: input.setDown(PadButton::DPadRight, down); break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: input.setDown(PadButton::DPadUp, down); break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: input.setDown(PadButton::DPadDown, down); break;
    default: break;
    }
}
