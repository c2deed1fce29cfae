/*
 * Feeds keys, pad values and screen pointers to a car and checks the steering, throttle, brake and
 * handbrake it reads from them. The fixture builds a HUD of buttons and a slider and links them to
 * the car, so a pointer pressed at a button's centre goes through the UI system to the controller.
 * Each check changes the input, drives long enough for the readings to settle, then compares all
 * four at once. The first test covers the devices and a bot's override; the second walks through
 * the control modes in order, carrying held pointers from one check to the next.
 */
#include "tests/vehicle/VehicleTest.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"

#include <functional>

namespace {

using vehicle::ControlMode;
using vehicle::VehicleSettings;

// The car with the UI in the frame and a driving HUD: at 1920 x 1080 one reference unit is
// one pixel.
class PlayerInput : public testing_support::VehicleTest {
protected:
    ui::UiSystem ui{engine};
    // Both pointers are set in SetUp and refer to components on the engine's objects; the fixture
    // does not own them.
    vehicle::VehicleController* car = nullptr;
    ui::Slider* wheel = nullptr;

    void SetUp() override {
        // The base resets the settings and adds the physics world and the ground, which the car
        // made below needs.
        VehicleTest::SetUp();
        engine.addSystem(ui);
        ui.setScreenSize(1920, 1080);
        car = &makeCar();
        core::GameObject& hud = make("Hud");
        hud.addComponent<ui::Canvas>();
        hud.addComponent<ui::RectTransform>().stretch();
        car->leftButton = button(hud, "Left", {100, 900});
        car->rightButton = button(hud, "Right", {300, 900});
        car->brakeButton = button(hud, "Brake", {1500, 900});
        car->gasButton = button(hud, "Gas", {1700, 900});
        car->handbrakeButton = button(hud, "Handbrake", {1600, 700});
        // The bar covers x from 660 to 1260, so with the range below its middle, 960, means
        // straight ahead.
        core::GameObject& bar = panel(hud, "Wheel", {660, 500}, {600, 80});
        wheel = &bar.addComponent<ui::Slider>();
        wheel->minValue = -1;
        wheel->maxValue = 1;
        car->steeringWheel = *wheel;
        drive(0.5);
    }
    void TearDown() override {
        // The engine must let go of the UI system before this fixture's member is destroyed.
        engine.removeSystem(ui);
        VehicleTest::TearDown();
    }

    core::GameObject& panel(core::GameObject& parent, const char* name, glm::vec2 topLeft, glm::vec2 size) {
        core::GameObject& o = make(name, &parent);
        o.addComponent<ui::RectTransform>().place({0, 0}, topLeft, size);
        o.addComponent<ui::Image>();
        return o;
    }
    ui::Button& button(core::GameObject& parent, const char* name, glm::vec2 topLeft) {
        return panel(parent, name, topLeft, {150, 150}).addComponent<ui::Button>();
    }
    // Each centre is the top left corner given in SetUp plus half of 150: Left at (100, 900) gives
    // (175, 975). These must move with the layout. A name not listed here gets the handbrake's
    // centre.
    static glm::vec2 centre(const char* name) {
        if (std::string(name) == "Left") return {175, 975};
        if (std::string(name) == "Right") return {375, 975};
        if (std::string(name) == "Brake") return {1575, 975};
        if (std::string(name) == "Gas") return {1775, 975};
        return {1675, 775};
    }
    // A fraction of the bar's width, at half its height: 0.75 is x = 1110, where the slider reads
    // -1 + 2 * 0.75 = 0.5.
    static glm::vec2 onWheel(float fraction) { return {660 + 600 * fraction, 540}; }

    struct Reading {
        float steer;
        float throttle;
        float brake;
        bool handbrake;
    };
    Reading read() const {
        return {car->steeringInput(), car->throttleInput(), car->brakeInput(), car->handbrakeInput()};
    }
    // The numbers may differ by 0.001, which leaves room for values still easing in; the handbrake
    // must match exactly.
    void expectReading(Reading wanted) const {
        const Reading r = read();
        EXPECT_NEAR(r.steer, wanted.steer, 1e-3f);
        EXPECT_NEAR(r.throttle, wanted.throttle, 1e-3f);
        EXPECT_NEAR(r.brake, wanted.brake, 1e-3f);
        EXPECT_EQ(r.handbrake, wanted.handbrake);
    }
};

TEST_F(PlayerInput, KeysAndThePadDriveTheCarUnlessABotHasTheWheel) {
    struct Case {
        const char* name;
        std::function<void(core::Input&)> press;
        Reading wanted;
    };
    const Case cases[] = {
        {"arrows",
         [](core::Input& in) {
             // Keys steer to 0.95, short of the full lock that the stick reaches.
             in.setDown(core::Key::Up, true);
             in.setDown(core::Key::Right, true);
         },
         {0.95f, 1, 0, false}},
        {"letters",
         [](core::Input& in) {
             in.setDown(core::Key::S, true);
             in.setDown(core::Key::A, true);
         },
         {-0.95f, 0, 1, false}},
        {"both ways",
         [](core::Input& in) {
             // Opposite directions cancel, even when one is an arrow and the other a letter.
             in.setDown(core::Key::Left, true);
             in.setDown(core::Key::D, true);
         },
         {0, 0, 0, false}},
        {"space", [](core::Input& in) { in.setDown(core::Key::Space, true); }, {0, 0, 0, true}},
        {"pad",
         [](core::Input& in) {
             // The stick's first 0.12 is dead and the rest is stretched to the full range: (0.56 -
             // 0.12) / 0.88 = 0.5. The triggers come through unchanged.
             in.setAxis(core::PadAxis::LeftX, -0.56f);
             in.setAxis(core::PadAxis::TriggerRight, 0.7f);
             in.setAxis(core::PadAxis::TriggerLeft, 0.3f);
         },
         {-0.5f, 0.7f, 0.3f, false}},
        {"pad dead zone", [](core::Input& in) { in.setAxis(core::PadAxis::LeftX, 0.1f); }, {0, 0, 0, false}},
        {"pad south", [](core::Input& in) { in.setDown(core::PadButton::South, true); }, {0, 0, 0, true}},
        {"pad stick at the stop", [](core::Input& in) { in.setAxis(core::PadAxis::LeftX, 1.0f); }, {1, 0, 0, false}},
        {"d-pad",
         [](core::Input& in) {
             in.setDown(core::PadButton::DPadLeft, true);
             in.setDown(core::PadButton::DPadUp, true);
         },
         {-0.95f, 1, 0, false}},
        {"d-pad down", [](core::Input& in) { in.setDown(core::PadButton::DPadDown, true); }, {0, 0, 1, false}},
        {"bad pad values",
         [](core::Input& in) { in.setAxis(core::PadAxis::TriggerRight, std::nanf("")); },
         {0, 0, 0, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same car serves every case, so what the last one held must be released first.
        engine.input().releaseAll();
        c.press(engine.input());
        drive(0.6);
        expectReading(c.wanted);
    }

    // Held throttle drives the car; a bot's input wins until it lets go.
    engine.input().releaseAll();
    // Up stays down until the end of the test, so the bot's zero throttle has a held key to win
    // over.
    engine.input().setDown(core::Key::Up, true);
    drive(1.0);
    EXPECT_GT(car->forwardSpeedKmh(), 10.0f);
    car->setInput(-1, 0, 0.5f, false);
    drive(0.6);
    EXPECT_TRUE(car->inputOverridden());
    expectReading({-1, 0, 0.5f, false});
    car->clearInput();
    drive(0.6);
    // The held key counts again without a new press.
    expectReading({0, 1, 0, false});
}

TEST_F(PlayerInput, OnScreenSteeringCountsInItsModeAndThePedalsInEveryMode) {
    // Buttons, the default: held while a pointer is down on them.
    EXPECT_EQ(VehicleSettings::of(engine).mode(), ControlMode::Buttons);
    ui.pointerDown(centre("Gas"), 1);
    // Each pointer id acts as a finger of its own: gas stays held by 1 while 2 lets go of the
    // arrow and 3 takes the handbrake.
    ui.pointerDown(centre("Right"), 2);
    drive(0.6);
    expectReading({0.95f, 1, 0, false});
    ui.pointerUp(centre("Right"), 2);
    ui.pointerDown(centre("Handbrake"), 3);
    drive(0.6);
    expectReading({0, 1, 0, true});
    ui.pointerUp(centre("Gas"), 1);
    ui.pointerUp(centre("Handbrake"), 3);
    ui.pointerDown(centre("Left"), 1);
    ui.pointerDown(centre("Brake"), 2);
    drive(0.6);
    expectReading({-0.95f, 0, 1, false});
    ui.pointerUp(centre("Left"), 1);
    ui.pointerUp(centre("Brake"), 2);

    // Tilt: the pointer's x across the window; the pedals still count.
    EXPECT_EQ(VehicleSettings::of(engine).cycleMode(), ControlMode::SteeringWheel);
    EXPECT_EQ(VehicleSettings::of(engine).cycleMode(), ControlMode::Tilt);
    engine.input().setTiltSensor(true);
    // Held until the end of the tilt checks, which is why each of them wants a throttle of 1.
    ui.pointerDown(centre("Gas"), 1);
    struct Tilt {
        float pointerX;
        float steer;
    };
    // At 0.85 the lock is already full, 0.51 is close enough to the middle to count as straight,
    // and 0.3 steers partly left.
    for (const Tilt& t : {Tilt{0.85f, 1.0f}, Tilt{0.51f, 0.0f}, Tilt{0.3f, -0.53125f}, Tilt{0.0f, -1.0f}}) {
        SCOPED_TRACE(t.pointerX);
        engine.input().setPointerX(t.pointerX);
        drive(0.6);
        expectReading({t.steer, 1, 0, false});
    }
    // With a tilt sensor the arrows are not the steering; without one they are, and they
    // win over the pointer that pressed them.
    engine.input().setPointerX(0.3f);
    ui.pointerDown(centre("Right"), 2);
    drive(0.6);
    expectReading({-0.53125f, 1, 0, false});
    // The arrow is still held here, so only the missing sensor changes the steering from the
    // pointer's to the arrow's.
    engine.input().setTiltSensor(false);
    drive(0.6);
    expectReading({0.95f, 1, 0, false});
    ui.pointerUp(centre("Right"), 2);
    drive(0.6);
    expectReading({-0.53125f, 1, 0, false});
    ui.pointerUp(centre("Gas"), 1);
    engine.input().setPointerX(0.5f);

    // The steering wheel: held and turned, it steers; let go, it springs back to the middle.
    EXPECT_EQ(VehicleSettings::of(engine).cycleMode(), ControlMode::Buttons);
    EXPECT_EQ(VehicleSettings::of(engine).cycleMode(), ControlMode::SteeringWheel);
    // In Tilt this would steer hard right, so the readings below also show that the pointer's x
    // has no say in this mode.
    engine.input().setPointerX(0.9f);
    ui.pointerDown(onWheel(0.75f), 4);
    drive(0.6);
    EXPECT_NEAR(wheel->value(), 0.5f, 1e-3f);
    expectReading({0.5f, 0, 0, false});
    ui.pointerMove(onWheel(1.0f), 4);
    drive(0.6);
    expectReading({1, 0, 0, false});
    ui.pointerUp(onWheel(1.0f), 4);
    // The slider itself has to return, not just the car's reading.
    drive(0.8);
    EXPECT_NEAR(wheel->value(), 0.0f, 1e-3f);
    expectReading({0, 0, 0, false});
    // The arrows are not the wheel; the pedals still drive.
    ui.pointerDown(centre("Right"), 2);
    ui.pointerDown(centre("Gas"), 1);
    drive(0.6);
    expectReading({0, 1, 0, false});
    ui.pointerUp(centre("Right"), 2);
    ui.pointerUp(centre("Gas"), 1);
    // A hidden wheel is no wheel.
    wheel->setValue(1);
    wheel->gameObject().setActive(false);
    drive(0.6);
    expectReading({0, 0, 0, false});
}

}  // namespace
