// The settings card on its own canvas: its sliders drive and follow the music's volume, its
// choices change the control scheme and the picture quality, and its toggle the vibration.
#include "tests/ui/UiTest.h"

#include "game/PlayerSettings.h"
#include "platform/haptics/Haptics.h"
#include "platform/render/QualitySetting.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleSettings.h"
#include "scenes/MusicVolumeLink.h"
#include "scenes/SettingsPanel.h"
#include "scenes/UiKit.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

using Level = render::RenderQuality::Level;
using vehicle::ControlMode;

// Stands in for the picture's real quality switch and just remembers the last level asked for. It
// starts at Medium, which the order of the cases below relies on.
class RecordingQuality : public render::QualitySetting {
public:
    Level quality() const override { return level; }
    void setQuality(Level l) override { level = l; }
    Level level = Level::Medium;
};

// The card shown on a 1920 x 1080 canvas, a settings file behind it, and a stand-in for the
// music panel's slider joined to the same volume.
class SettingsPanelTest : public testing_support::UiTest {
protected:
    // Declared before the settings file because members are destroyed in reverse: the file is let
    // go before its folder.
    testing_support::TempFolder dir;
    std::unique_ptr<storage::Settings> file = storage::Settings::open(dir.path());
    SettingsPanel* settingsPanel = nullptr;
    ui::Slider* musicPanelSlider = nullptr;

    void SetUp() override {
        UiTest::SetUp();
        // Provided before the panel is built, so the settings are already there for whatever looks
        // them up.
        engine.provide<storage::Settings>(*file);
        ui.setScreenSize(1920, 1080);
        core::GameObject& music = make("Music");
        core::GameObject& c = canvas("Canvas");
        core::GameObject& bar = panel("SoundLevelSlider", c, {0, 0}, {0, 0}, {400, 40});
        musicPanelSlider = &bar.addComponent<ui::Slider>();
        music.addComponent<MusicVolumeLink>().add(*musicPanelSlider);
        core::GameObject& shell = UiKit::fill(engine, "SettingsPanel", c);
        // The card is built hidden, so each test has to call Open itself.
        shell.setActive(false);
        settingsPanel = &SettingsPanel::build(engine, shell);
        stepFrames(1);
    }
    void TearDown() override {
        // Withdrawn while the file still exists; it is destroyed only after TearDown, with the
        // fixture's other members.
        engine.withdraw<storage::Settings>(*file);
        UiTest::TearDown();
    }
    // Takes a path below the card and lays out first, so a tap lands where the control is now, not
    // where it was before the card opened.
    glm::vec2 centreOf(const char* path) {
        ui.layoutNow();
        return engine.findByPath(std::string("**/SettingsPanel/Card/") + path)
            ->getComponent<ui::RectTransform>()
            ->screenRect()
            .center();
    }
    // The point at a share of the slider's width, halfway up: on a slider at x 100 and 400 wide,
    // 0.3 gives x 220. Unlike centreOf it searches by name through the whole scene.
    glm::vec2 along(const char* slider, float fraction) {
        ui.layoutNow();
        const ui::Rect r =
            engine.findByPath(std::string("**/") + slider)->getComponent<ui::RectTransform>()->screenRect();
        return {r.x + r.w * fraction, r.y + r.h * 0.5f};
    }
    void press(const char* path) { tap(centreOf(path)); }
    std::string text(const char* path) {
        return engine.findByPath(std::string("**/SettingsPanel/Card/") + path)->getComponent<ui::Text>()->text;
    }
    // Opens the folder afresh instead of asking the fixture's own settings object, so it sees what
    // has really been written out. A key not saved yet reads as an empty string.
    std::string stored(const char* key) { return storage::Settings::open(dir.path())->getString(key); }
};

TEST_F(SettingsPanelTest, TheMusicVolumeMovesOnBothSlidersAndIsKeptOnceLetGo) {
    settingsPanel->Open();
    stepFrames(1);
    // Nothing is stored yet, so this is the volume a new player starts with.
    EXPECT_EQ(text("MusicVolumeValue"), "100%");

    // Dragged on the card: the music panel's slider follows at once, the file only at the end.
    ui.pointerDown(along("MusicVolumeSlider", 0.8f));
    stepFrames(1);
    ui.pointerMove(along("MusicVolumeSlider", 0.3f));
    stepFrames(2);
    // The value comes from a pointer position, so anything from 0.28 to 0.32 is accepted.
    EXPECT_NEAR(musicPanelSlider->value(), 0.3f, 0.02f);
    EXPECT_EQ(stored(PlayerSettings::kMusicVolumeKey), "");
    ui.pointerUp(along("MusicVolumeSlider", 0.3f));
    stepFrames(2);
    // stof throws on an empty string, so a volume that was never saved fails the test here too.
    EXPECT_NEAR(std::stof(stored(PlayerSettings::kMusicVolumeKey)), 0.3f, 0.02f);
    EXPECT_EQ(text("MusicVolumeValue"), "30%");

    // Moved on the music panel: the card shows it and it is kept.
    musicPanelSlider->setValue(0.65f);
    // No pointer is involved this time: a value set from code has no release to wait for and is
    // stored within these frames.
    stepFrames(2);
    EXPECT_FLOAT_EQ(engine.findByPath("**/MusicVolumeSlider")->getComponent<ui::Slider>()->value(), 0.65f);
    EXPECT_EQ(text("MusicVolumeValue"), "65%");
    // Compared as text, so the number must be written in its short form and not with the float's
    // trailing digits.
    EXPECT_EQ(stored(PlayerSettings::kMusicVolumeKey), "0.65");
}

TEST_F(SettingsPanelTest, TheEffectsVolumeIsHeardWhileDraggedAndKeptOnRelease) {
    settingsPanel->Open();
    stepFrames(1);
    ui.pointerDown(along("EffectsVolumeSlider", 0.5f));
    stepFrames(1);
    // Still held down, so nothing may have reached the file.
    EXPECT_EQ(stored(PlayerSettings::kEffectsVolumeKey), "");
    ui.pointerUp(along("EffectsVolumeSlider", 0.5f));
    stepFrames(2);
    // Checked in three places after the release: the live setting, the file and the label on the
    // card.
    EXPECT_NEAR(PlayerSettings::of(engine).effectsVolume(), 0.5f, 0.02f);
    EXPECT_NEAR(std::stof(stored(PlayerSettings::kEffectsVolumeKey)), 0.5f, 0.02f);
    EXPECT_EQ(text("EffectsVolumeValue"), "50%");
}

TEST_F(SettingsPanelTest, ChoicesChangeTheRunAndShowWhichIsOn) {
    RecordingQuality quality;
    // Must come before Open: without a quality setting the picture choices are locked, as the next
    // test shows, and the presses would do nothing.
    engine.provide<render::QualitySetting>(quality);
    settingsPanel->Open();
    stepFrames(1);
    struct Case {
        const char* button;
        // Each case fills in one of the two, and the empty one is not checked.
        std::optional<ControlMode> mode;
        std::optional<Level> level;
    };
    // The picture goes from Medium to High, Low and back to Medium, so each press has to change
    // the recorded level. Starting with Medium would pass even if the press did nothing.
    const Case cases[] = {
        {"ControlTilt", ControlMode::Tilt, std::nullopt},
        {"ControlWheel", ControlMode::SteeringWheel, std::nullopt},
        {"ControlButtons", ControlMode::Buttons, std::nullopt},
        {"QualityHigh", std::nullopt, Level::High},
        {"QualityLow", std::nullopt, Level::Low},
        {"QualityMedium", std::nullopt, Level::Medium},
    };
    for (const Case& c : cases) {
        press(c.button);
        stepFrames(1);
        if (c.mode) {
            EXPECT_EQ(vehicle::VehicleSettings::of(engine).mode(), *c.mode) << c.button;
        }
        if (c.level) {
            EXPECT_EQ(quality.level, *c.level) << c.button;
        }
        // The pressed one is the highlighted one, the others of its row are not.
        const glm::vec4 on = engine.findByPath(std::string("**/") + c.button)->getComponent<ui::Image>()->color;
        for (const char* other :
             {"ControlTilt", "ControlWheel", "ControlButtons", "QualityHigh", "QualityLow", "QualityMedium"}) {
            // The first seven letters tell the rows apart, since "Control" and "Quality" are both
            // seven long. A new button must keep to one of these prefixes to be compared with its
            // own row.
            if (std::string(other).substr(0, 7) != std::string(c.button).substr(0, 7)) continue;
            const glm::vec4 face = engine.findByPath(std::string("**/") + other)->getComponent<ui::Image>()->color;
            // Works both ways: the pressed button must match its own colour, and the others in its
            // row must differ from it.
            EXPECT_EQ(face == on, std::string(other) == c.button) << c.button << " against " << other;
        }
    }
    // The control scheme is the run's alone: nothing of it reaches the settings file.
    EXPECT_EQ(stored("controlMode"), "");
    // The picture quality was not written either: the file does not exist at all, although the
    // fixture opened the settings.
    EXPECT_FALSE(std::filesystem::exists(dir / storage::Settings::kFileName));
    // The object is local to this test, so it has to leave the engine before it goes out of scope.
    engine.withdraw<render::QualitySetting>(quality);
}

TEST_F(SettingsPanelTest, WithoutAWayToChangeThePictureItsChoicesAreLocked) {
    settingsPanel->Open();
    stepFrames(1);
    for (const char* q : {"QualityLow", "QualityMedium", "QualityHigh"})
        EXPECT_FALSE(engine.findByPath(std::string("**/") + q)->getComponent<ui::Button>()->interactable) << q;
    // The lock is the picture row's alone; the control choices can still be pressed.
    EXPECT_TRUE(engine.findByPath("**/ControlTilt")->getComponent<ui::Button>()->interactable);
}

TEST_F(SettingsPanelTest, TheToggleSwitchesTheVibrationAndCloseHidesTheCard) {
    settingsPanel->Open();
    stepFrames(1);
    EXPECT_EQ(text("VibrationToggle/Label"), "ON");
    press("VibrationToggle");
    // Read without stepping a frame, so the tap itself must change the label, the file and the
    // haptics. A toggle has no drag to wait out, unlike the sliders.
    EXPECT_EQ(text("VibrationToggle/Label"), "OFF");
    EXPECT_EQ(stored(PlayerSettings::kVibrationKey), "off");
    EXPECT_FALSE(haptics::Haptics::of(engine).enabled());
    press("VibrationToggle");
    // Switching back on writes "on" instead of removing the key.
    EXPECT_EQ(stored(PlayerSettings::kVibrationKey), "on");
    EXPECT_TRUE(haptics::Haptics::of(engine).enabled());
    press("SettingsClose");
    EXPECT_FALSE(engine.findByPath("**/SettingsPanel")->activeInHierarchy());
}

TEST_F(SettingsPanelTest, EscapeClosesTheCardButNotAsItOpens) {
    core::GameObject& card = *engine.findByPath("**/SettingsPanel");
    // Down before Open, as when the same key press that opens the card is still being held.
    engine.input().setDown(core::Key::Escape, true);
    settingsPanel->Open();
    stepFrames(2);
    EXPECT_TRUE(card.activeInHierarchy()) << "the key that was already down";
    engine.input().setDown(core::Key::Escape, false);
    // A frame with the key up is needed so that the next press counts as a new one. Letting go
    // must not close the card by itself.
    stepFrames(1);
    EXPECT_TRUE(card.activeInHierarchy());
    engine.input().setDown(core::Key::Escape, true);
    // One frame is enough for a fresh press to close it.
    stepFrames(1);
    EXPECT_FALSE(card.activeInHierarchy());
}

}  // namespace
