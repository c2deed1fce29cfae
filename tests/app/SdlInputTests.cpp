/*
 * Pushes SDL events onto the real queue, or moves a virtual joystick, then steps frames and reads
 * the result from the engine's input state or from UI elements. SdlInput is the link under test:
 * it runs as an engine system ahead of the UI, so an event pushed before a frame can reach a
 * button in that same frame. Nothing changes until a frame is stepped, so each check follows a
 * stepFrames call.
 */
#include "app/SdlInput.h"
#include "tests/support/EngineFixture.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiSystem.h"

#include <SDL2/SDL.h>

#include <string>
#include <vector>

namespace {

using core::InputSource;

// The program's own input handling, fed real SDL events with no window: what a keyboard, a
// pad, a file manager or a touch screen would send. At 1920 x 1080 one reference unit is one
// pixel.
class SdlInputTest : public testing_support::EngineFixture {
protected:
    // Declared before input, which is built with a reference to it and so has to be destroyed
    // first.
    ui::UiSystem ui{engine};
    std::unique_ptr<SdlInput> input;

    void SetUp() override {
        ui.setScreenSize(1920, 1080);
        input = std::make_unique<SdlInput>(engine, ui, nullptr);
        // Before the UI, as the windowed loop polls before each frame.
        engine.addSystem(*input);
        engine.addSystem(ui);
        // The SDL queue is shared by the whole process, so events left from an earlier test or
        // from start-up are thrown away.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        // Both systems are taken out of the engine while they still exist, so it never holds one
        // that has been destroyed.
        engine.removeSystem(ui);
        engine.removeSystem(*input);
        input.reset();
    }

    // SDL copies the event into its queue, so a local one is enough. It returns 1 when queued, 0
    // when filtered out and a negative number on error.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static void key(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        // Only the scancode is set, so these tests cover keys by their position on the keyboard
        // and not by the character they type.
        e.key.keysym.scancode = code;
        push(e);
    }
    static void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        // Finger coordinates are fractions of the window, from 0 to 1, unlike the pixels of a
        // mouse event.
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    }
    ui::Button& button(core::GameObject& canvas, const char* name, glm::vec2 topLeft) {
        core::GameObject& o = make(name, &canvas);
        // The button is 200 units square, so its centre lies 100 right of and below topLeft: {100,
        // 800} gives (200, 900).
        o.addComponent<ui::RectTransform>().place({0, 0}, topLeft, {200, 200});
        o.addComponent<ui::Image>();
        return o.addComponent<ui::Button>();
    }
};

TEST_F(SdlInputTest, KeysHeldWhenTheWindowLosesFocusAreLetGo) {
    core::Input& in = engine.input();
    key(SDL_SCANCODE_UP, true);
    key(SDL_SCANCODE_A, true);
    key(SDL_SCANCODE_SPACE, true);
    stepFrames(1);
    EXPECT_TRUE(in.isDown(core::Key::Up));
    EXPECT_TRUE(in.isDown(core::Key::A));
    EXPECT_TRUE(in.isDown(core::Key::Space));
    EXPECT_EQ(in.lastSource(), InputSource::Keys);
    // Letting go of one key must leave the others held, which the check on Up confirms.
    key(SDL_SCANCODE_A, false);
    stepFrames(1);
    EXPECT_FALSE(in.isDown(core::Key::A));
    EXPECT_TRUE(in.isDown(core::Key::Up));

    // Released while away, a key never sends its up: focus loss lets everything go.
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(lost);
    stepFrames(1);
    EXPECT_FALSE(in.isDown(core::Key::Up));
    EXPECT_FALSE(in.isDown(core::Key::Space));
}

TEST_F(SdlInputTest, AGamePadDrivesAndItsDPadSteersUntilItIsUnplugged) {
    core::Input& in = engine.input();
    // Attaching the virtual pad makes SDL announce a new device, just as plugging one in would.
    // The test opens its own handle to move the controls, apart from the one the program opens.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    // The program opens the pad when SDL announces it.
    stepFrames(2);
    EXPECT_TRUE(log.contains("game pad connected"));

    // Virtual controls take effect at the next SDL_JoystickUpdate, so they are all set first and
    // then arrive together. The full range of 32767 is expected to read as 1, and its negative as
    // -1.
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -32767);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_PRESSED);
    SDL_JoystickUpdate();
    stepFrames(2);
    EXPECT_NEAR(in.axis(core::PadAxis::LeftX), -1.0f, 1e-3f);
    EXPECT_NEAR(in.axis(core::PadAxis::TriggerRight), 1.0f, 1e-3f);
    EXPECT_TRUE(in.isDown(core::PadButton::South));
    EXPECT_TRUE(in.isDown(core::PadButton::DPadRight));
    EXPECT_EQ(in.lastSource(), InputSource::Pad);

    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_RELEASED);
    SDL_JoystickUpdate();
    stepFrames(2);
    EXPECT_FALSE(in.isDown(core::PadButton::DPadRight));
    EXPECT_TRUE(in.isDown(core::PadButton::South));

    // Unplugged mid-turn, nothing stays held.
    SDL_JoystickClose(stick);
    // The test's own handle is closed before the device goes away. The zeros expected below are
    // exact, because a lost pad has its axes reset and not scaled.
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    stepFrames(2);
    EXPECT_FALSE(in.isDown(core::PadButton::South));
    EXPECT_EQ(in.axis(core::PadAxis::LeftX), 0.0f);
    EXPECT_EQ(in.axis(core::PadAxis::TriggerRight), 0.0f);
}

TEST_F(SdlInputTest, ADroppedFileReachesTheDropListener) {
    std::vector<std::string> dropped;
    engine.input().setDropListener([&](const std::string& path) { dropped.push_back(path); });
    SDL_Event e{};
    e.type = SDL_DROPFILE;
    // In SDL2 the receiver of a drop event frees the name with SDL_free, so it has to come from
    // SDL's allocator and can't be a literal.
    e.drop.file = SDL_strdup("/music/My Song.mp3");
    push(e);
    stepFrames(1);
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0], "/music/My Song.mp3");
}

TEST_F(SdlInputTest, FingersLandOnTheElementUnderThemEachOnItsOwn) {
    core::GameObject& canvas = make("Canvas");
    canvas.addComponent<ui::Canvas>();
    canvas.addComponent<ui::RectTransform>().stretch();
    ui::Button& left = button(canvas, "Left", {100, 800});
    ui::Button& gas = button(canvas, "Gas", {1600, 800});
    int clicks = 0;
    gas.onClick.addListener([&] { ++clicks; });
    stepFrames(1);
    // Starting from Keys proves that the change to Touch below comes from the fingers.
    engine.input().setLastSource(InputSource::Keys);

    // Normalised coordinates: the centres of the two buttons on a 1920 x 1080 screen.
    finger(SDL_FINGERDOWN, 7, 200.0f / 1920.0f, 900.0f / 1080.0f);
    // Each finger has its own id, 7 and 9, and must hold its own button; the later events refer
    // back to these ids.
    finger(SDL_FINGERDOWN, 9, 1700.0f / 1920.0f, 900.0f / 1080.0f);
    stepFrames(1);
    EXPECT_TRUE(left.isPressed());
    EXPECT_TRUE(gas.isPressed());
    EXPECT_EQ(engine.input().lastSource(), InputSource::Touch);

    // One finger lifts; the other holds on.
    finger(SDL_FINGERUP, 9, 1700.0f / 1920.0f, 900.0f / 1080.0f);
    stepFrames(1);
    EXPECT_TRUE(left.isPressed());
    EXPECT_FALSE(gas.isPressed());
    // Finger 9 went down and up on the same button, which makes the one click.
    EXPECT_EQ(clicks, 1);
    // A finger that slides off before lifting lets go without a click.
    finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
    finger(SDL_FINGERUP, 7, 0.5f, 0.5f);
    stepFrames(1);
    EXPECT_FALSE(left.isPressed());

    // A finger between the buttons presses neither.
    finger(SDL_FINGERDOWN, 3, 0.5f, 900.0f / 1080.0f);
    stepFrames(1);
    EXPECT_FALSE(left.isPressed());
    EXPECT_FALSE(gas.isPressed());
    // Finger 3 is lifted so that it isn't still down when the mouse takes over; the next frame
    // handles both events, in this order.
    finger(SDL_FINGERUP, 3, 0.5f, 900.0f / 1080.0f);

    // A mouse press counts as a touch for the on-screen controls.
    engine.input().setLastSource(InputSource::Keys);
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    // Mouse positions are in pixels, so the centre of Gas is given directly as (1700, 900).
    press.button.x = 1700;
    press.button.y = 900;
    push(press);
    stepFrames(1);
    EXPECT_TRUE(gas.isPressed());
    EXPECT_EQ(engine.input().lastSource(), InputSource::Touch);
}

// The mouse wheel over a list scrolls it, turned towards the player down the list.
TEST_F(SdlInputTest, TheWheelScrollsTheListUnderTheMouse) {
    core::GameObject& canvas = make("Canvas");
    canvas.addComponent<ui::RectTransform>().stretch();
    canvas.addComponent<ui::Canvas>().referenceResolution = {1920, 1080};
    core::GameObject& view = make("View", &canvas);
    view.addComponent<ui::RectTransform>().place({0, 0}, {100, 100}, {400, 300});
    view.addComponent<ui::Image>();
    core::GameObject& rows = make("Rows", &view);
    rows.addComponent<ui::RectTransform>().stretch();
    // Twenty rows of 50 units need 1000, far more than the view's height of 300, so the list has
    // room to scroll.
    for (int i = 0; i < 20; ++i) make(("Row" + std::to_string(i)).c_str(), &rows).addComponent<ui::RectTransform>();
    auto& scroll = view.addComponent<ui::ScrollView>();
    scroll.content = rows;
    scroll.rowHeight = 50;
    scroll.wheelStep = 100;
    stepFrames(2);
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    // A wheel event sets no position here, so the mouse is moved first. (300, 250) is inside the
    // view, which spans 100..500 across and 100..400 down.
    move.motion.x = 300;
    move.motion.y = 250;
    push(move);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -2;
    // The whole and the precise amount are given the same value, so the outcome doesn't depend on
    // which one is read.
    wheel.wheel.preciseY = -2.0f;
    push(wheel);
    stepFrames(2);
    EXPECT_GT(scroll.offset(), 0.0f) << "two notches towards the player go down the list";
    const float down = scroll.offset();
    // The event is used again for one notch the other way. That is less than the two before it, so
    // the offset falls without needing to reach the top.
    wheel.wheel.y = 1;
    wheel.wheel.preciseY = 1.0f;
    push(wheel);
    stepFrames(2);
    EXPECT_LT(scroll.offset(), down);
}

}  // namespace
