// The player's kept settings: read from the settings file, bad values replaced, changes kept
// at once, and the effects volume and the vibration handed to the mixer and the haptics.
#include "game/PlayerSettings.h"
#include "game/SettingsApply.h"

#include "platform/audio/Mixer.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/LogCapture.h"
#include "platform/haptics/Haptics.h"
#include "platform/storage/Settings.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

using testing_support::TempFolder;

// One run of the game on a settings folder: an engine with the folder's settings provided.
struct GameRun {
    // Opens the settings before the constructor body provides them, so PlayerSettings::of finds
    // them at its first call on this engine.
    explicit GameRun(const std::filesystem::path& folder) : settings(storage::Settings::open(folder)) {
        engine.provide<storage::Settings>(*settings);
    }
    // Withdraws the settings while both members are alive. The engine is declared after them and
    // is therefore destroyed first, so the settings outlast it.
    ~GameRun() { engine.withdraw<storage::Settings>(*settings); }
    std::unique_ptr<storage::Settings> settings;
    core::Engine engine;
};

// Each case writes a settings file, starts a run on it and compares the three values and the
// number of warnings.
TEST(PlayerSettings, StoredValuesAreReadAndBadOnesFallBackWithOneWarning) {
    struct Case {
        const char* file;
        float music;
        float effects;
        bool vibration;
        int warnings;
    };
    // A number out of range is held to the nearest end, so 1.5 gives 1 and -0.2 gives 0, with a
    // warning for each. Text that is not wholly a number, such as "0.5x", gives the default of 1.
    // Case counts in the vibration value, so "OFF" is a bad value and leaves it on. An empty text
    // or a missing key gives the default silently, which is why the row with "loud", "" and
    // "maybe" expects 2 warnings and not 3.
    const Case cases[] = {
        {nullptr, 1.0f, 1.0f, true, 0},
        {R"({"musicVolume":"0.25","effectsVolume":"0.5","vibration":"off"})", 0.25f, 0.5f, false, 0},
        {R"({"musicVolume":"0","effectsVolume":"1","vibration":"on"})", 0.0f, 1.0f, true, 0},
        {R"({"musicVolume":"loud","effectsVolume":"","vibration":"maybe"})", 1.0f, 1.0f, true, 2},
        {R"({"musicVolume":"1.5","effectsVolume":"-0.2"})", 1.0f, 0.0f, true, 2},
        {R"({"musicVolume":"nan","effectsVolume":"0.5x","vibration":"OFF"})", 1.0f, 1.0f, true, 3},
        {R"({"musicVolume":"1e40"})", 1.0f, 1.0f, true, 1},
        // Not text at all: the settings file says so itself and gives the default.
        {R"({"musicVolume":0.3,"vibration":false})", 1.0f, 1.0f, true, 0},
    };
    for (const Case& c : cases) {
        const std::string label = c.file ? c.file : "no file";
        TempFolder dir;
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the run opens it. With a null pointer no file is written at all.
        if (c.file) std::ofstream(dir / storage::Settings::kFileName) << c.file;
        // Set up before the run so that warnings given while the values are read are counted.
        core::LogCapture log;
        GameRun run(dir.path());
        const PlayerSettings& s = PlayerSettings::of(run.engine);
        EXPECT_FLOAT_EQ(s.musicVolume(), c.music) << label;
        EXPECT_FLOAT_EQ(s.effectsVolume(), c.effects) << label;
        EXPECT_EQ(s.vibration(), c.vibration) << label;
        // Asked again, the same values and no second warning.
        EXPECT_EQ(&PlayerSettings::of(run.engine), &s);
        EXPECT_EQ(log.count(core::LogLevel::Warning), c.warnings) << label;
    }
}

TEST(PlayerSettings, ChangesAreKeptAtOnceForTheNextRun) {
    TempFolder dir;
    {
        // The inner block ends the first run before the second one opens the same folder, so the
        // second can only know what reached the disk.
        GameRun first(dir.path());
        PlayerSettings& s = PlayerSettings::of(first.engine);
        s.setMusicVolume(0.3f);
        s.setEffectsVolume(2.0f);  // clamped
        s.setEffectsVolume(0.75f);
        s.setVibration(false);
        // On disk before the run ends.
        const auto onDisk = storage::Settings::open(dir.path());
        // The number is kept as short text: 0.3f is written as "0.3", not with the extra digits of
        // its binary value.
        EXPECT_EQ(onDisk->getString(PlayerSettings::kMusicVolumeKey), "0.3");
        EXPECT_EQ(onDisk->getString(PlayerSettings::kEffectsVolumeKey), "0.75");
        EXPECT_EQ(onDisk->getString(PlayerSettings::kVibrationKey), "off");
        // A preview is heard, not kept.
        s.previewEffectsVolume(0.1f);
        EXPECT_FLOAT_EQ(s.effectsVolume(), 0.75f);
    }
    GameRun second(dir.path());
    const PlayerSettings& s = PlayerSettings::of(second.engine);
    EXPECT_FLOAT_EQ(s.musicVolume(), 0.3f);
    // Still 0.75, so the preview of 0.1 did not reach the file when the first run ended either.
    EXPECT_FLOAT_EQ(s.effectsVolume(), 0.75f);
    EXPECT_FALSE(s.vibration());
}

TEST(PlayerSettings, WithoutASettingsFileTheValuesLastTheRun) {
    core::LogCapture log;
    // No settings are provided to this engine, so the values can live only in the object that
    // PlayerSettings::of keeps for it. Both later calls must reach that same object.
    core::Engine engine;
    PlayerSettings& s = PlayerSettings::of(engine);
    s.setMusicVolume(0.4f);
    s.setVibration(false);
    EXPECT_FLOAT_EQ(PlayerSettings::of(engine).musicVolume(), 0.4f);
    EXPECT_FALSE(PlayerSettings::of(engine).vibration());
    // Running without a settings file is a normal case and gives no warning, even when values are
    // changed.
    EXPECT_EQ(log.count(core::LogLevel::Warning), 0);
}

TEST(PlayerSettings, TheMixerGetsTheEffectsVolumeOnceItExistsAndEachChangeAfter) {
    TempFolder dir;
    std::ofstream(dir / storage::Settings::kFileName) << R"({"effectsVolume":"0.4","vibration":"off"})";
    core::LogCapture log;
    GameRun run(dir.path());
    // The component applies the settings as frames run, so this test needs a frame loop where the
    // others only call the object.
    core::FrameLoop loop(run.engine);
    run.engine.createObject("Settings").addComponent<SettingsApply>();
    loop.runFrames(2);  // no mixer yet: nothing to give it to

    audio::NullAudioDevice device;
    audio::Mixer mixer(device);
    run.engine.addSystem(mixer);
    // Adding the mixer does not by itself hand it the volume; it keeps its own 1.0 until a frame
    // has run.
    EXPECT_FLOAT_EQ(mixer.effectsVolume(), 1.0f);
    loop.runFrames(3);
    EXPECT_FLOAT_EQ(mixer.effectsVolume(), 0.4f);
    EXPECT_FALSE(haptics::Haptics::of(run.engine).enabled());
    // Three frames ran with the mixer present, yet the volume was handed over once, so the
    // component does not repeat it every frame.
    EXPECT_EQ(log.countContaining("given to the mixer"), 1);

    PlayerSettings& s = PlayerSettings::of(run.engine);
    // From here on no frame is run. A preview, a kept volume and the vibration switch must each
    // take effect within the call itself.
    s.previewEffectsVolume(0.2f);
    EXPECT_FLOAT_EQ(mixer.effectsVolume(), 0.2f);
    s.setEffectsVolume(0.6f);
    EXPECT_FLOAT_EQ(mixer.effectsVolume(), 0.6f);
    s.setVibration(true);
    EXPECT_TRUE(haptics::Haptics::of(run.engine).enabled());
    // The mixer is a local declared after the run and so is destroyed before the engine. It has to
    // be taken out first, or the engine would be left with a dangling system.
    run.engine.removeSystem(mixer);
}

}  // namespace
