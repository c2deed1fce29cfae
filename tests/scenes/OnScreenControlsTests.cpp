#include "tests/scenes/LevelRunFixture.h"

#include <string>

namespace {

using vehicle::ControlMode;

class OnScreenControlsTest : public LevelRun {
protected:
    bool shown(const char* name) const { return find(std::string("TouchControls/") + name).activeInHierarchy(); }
};

// The level's own HUD: keys and pads put the on-screen controls away, a touch brings them
// back, and the steering on show follows the mode and whether the device can feel its tilt.
TEST_F(OnScreenControlsTest, KeysAndPadsHideThemATouchShowsThemAndTiltWithoutASensorKeepsTheArrows) {
    enter("snow", 1);
    core::Input& in = engine.input();
    struct Case {
        const char* name;
        ControlMode mode;
        bool tiltSensor;
        core::InputSource last;
        bool wheel, arrows, pedals;
    };
    const Case cases[] = {
        {"buttons by touch", ControlMode::Buttons, false, core::InputSource::Touch, false, true, true},
        {"buttons after keys", ControlMode::Buttons, false, core::InputSource::Keys, false, false, false},
        {"wheel by touch", ControlMode::SteeringWheel, false, core::InputSource::Touch, true, false, true},
        {"wheel after a pad", ControlMode::SteeringWheel, false, core::InputSource::Pad, false, false, false},
        {"tilt with no sensor", ControlMode::Tilt, false, core::InputSource::Touch, false, true, true},
        {"tilt with a sensor", ControlMode::Tilt, true, core::InputSource::Touch, false, false, true},
        {"tilt with no sensor after keys", ControlMode::Tilt, false, core::InputSource::Keys, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vehicle::VehicleSettings::of(engine).setMode(c.mode);
        in.setTiltSensor(c.tiltSensor);
        in.setLastSource(c.last);
        stepFrames(1);
        EXPECT_EQ(shown("steeringWheel"), c.wheel);
        EXPECT_EQ(shown("Arrows"), c.arrows);
        EXPECT_EQ(shown("Pedals"), c.pedals);
    }

    // As a player: a key hides them, a touch on the screen brings them back.
    vehicle::VehicleSettings::of(engine).setMode(ControlMode::Buttons);
    in.setTiltSensor(false);
    in.setLastSource(core::InputSource::Touch);
    stepFrames(1);
    ASSERT_TRUE(shown("Pedals"));
    in.setDown(core::Key::Up, true);
    stepFrames(1);
    EXPECT_FALSE(shown("Pedals"));
    EXPECT_FALSE(shown("Arrows"));
    in.setDown(core::Key::Up, false);
    // The control button still works with the controls away, and names the mode.
    EXPECT_TRUE(find("ControlButton").activeInHierarchy());
    in.setDown(core::PadButton::South, false);
    stepFrames(1);
    EXPECT_FALSE(shown("Pedals"));
    in.setLastSource(core::InputSource::Touch);
    stepFrames(1);
    EXPECT_TRUE(shown("Pedals"));
    EXPECT_TRUE(shown("Arrows"));
    EXPECT_EQ(text(find("ControlButton/Mode")), "BUTTONS");
}

}  // namespace
