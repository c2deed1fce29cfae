// The player's settings through the real program: changed on the settings card as a player
// would, kept in settings.json (never in the preferences store) and applied by the next run.
#include "tests/app/ProgramRun.h"

#include "app/ScenarioScript.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

using program_test::ProgramRun;
using program_test::runProgram;
using program_test::scratch;

// Past the privacy notice of a first run, with the settings card opened from the menu's gear.
const std::string kFirstOpen =
    "wait 2.2\n"
    "press **/AcceptButton\n"
    "frames 40\n"
    "press **/MainPanel/SettingsButton\n"
    "frames 2\n"
    "expect shown **/SettingsPanel\n";

const std::string kCard = "**/SettingsPanel/Card/";

ProgramRun runScript(const fs::path& dir, const std::string& name, const std::string& text,
                     const std::string& extra = "") {
    const fs::path file = dir / (name + ".txt");
    std::ofstream(file) << text;
    return runProgram(dir, extra + "--scenario '" + file.string() + "'");
}

// Every row of the preferences table, as text.
std::map<std::string, std::string> prefsOf(const fs::path& data) {
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((data / "prefs.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, typeof(value) || ':' || value FROM prefs", -1, &st, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW)
                rows[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
                    reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

nlohmann::json settingsOf(const fs::path& data) {
    std::ifstream in(data / "settings.json");
    return nlohmann::json::parse(in, nullptr, false);
}

TEST(SettingsProgram, ChangesOnTheCardAreKeptAndAppliedByTheNextRunAndLeaveThePreferencesAlone) {
    const fs::path changed = scratch("settings-changed");
    const fs::path untouched = scratch("settings-untouched");
    // The same way through the menu, once changing everything on the card and once not.
    const std::string changes = "press " + kCard + "MusicVolumeSlider\n" + "press " + kCard + "EffectsVolumeSlider\n" +
                                "press " + kCard + "QualityLow\n" + "press " + kCard + "VibrationToggle\n" + "press " +
                                kCard + "ControlTilt\n" + "frames 3\n" + "expect text " + kCard +
                                "MusicVolumeValue \"50%\"\n" + "expect text " + kCard +
                                "VibrationToggle/Label \"OFF\"\n" + "expect log \"quality low chosen\"\n";
    const std::string close = "press " + kCard + "SettingsClose\nframes 3\nexpect hidden **/SettingsPanel\n";
    ProgramRun first = runScript(changed, "first", kFirstOpen + changes + close);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ProgramRun plain = runScript(untouched, "first", kFirstOpen + close);
    ASSERT_EQ(plain.exitCode, 0) << plain.output;

    const nlohmann::json kept = settingsOf(changed / "data");
    ASSERT_TRUE(kept.is_object()) << kept.dump();
    EXPECT_EQ(kept.size(), 4u) << kept.dump();  // nothing of the control scheme
    EXPECT_NEAR(std::stof(kept.value("musicVolume", "")), 0.5f, 0.01f);
    EXPECT_NEAR(std::stof(kept.value("effectsVolume", "")), 0.5f, 0.01f);
    EXPECT_EQ(kept.value("quality", ""), "low");
    EXPECT_EQ(kept.value("vibration", ""), "off");
    // The store holds the game's keys alone, just as a run without any change leaves them.
    EXPECT_EQ(prefsOf(changed / "data"), prefsOf(untouched / "data"));
    EXPECT_FALSE(prefsOf(changed / "data").empty());

    // The next run starts with them: the music player's slider, the mixer, the renderer, the
    // card; the control scheme is back at its start.
    const std::string second =
        "wait 2.2\n"
        "frames 40\n"
        "expect log \"music 50%, effects 50%, vibration off\"\n"
        "expect log \"effects volume 50% given to the mixer\"\n"
        "expect slider **/SoundLevelSlider 0.5\n"
        "press **/MainPanel/SettingsButton\n"
        "frames 2\n"
        "expect text " +
        kCard + "MusicVolumeValue \"50%\"\n" + "expect text " + kCard + "EffectsVolumeValue \"50%\"\n" +
        "expect slider " + kCard + "EffectsVolumeSlider 0.5\n" + "expect text " + kCard +
        "VibrationToggle/Label \"OFF\"\n" + "screenshot " + (changed / "second.png").string() + "\n" +
        "expect log \"quality low\"\n";
    ProgramRun next = runScript(changed, "second", second);
    ASSERT_EQ(next.exitCode, 0) << next.output;
    EXPECT_EQ(next.output.find("quality medium"), std::string::npos) << next.output;
    EXPECT_EQ(prefsOf(changed / "data"), prefsOf(untouched / "data"));

    // --quality on the command line still wins at start-up.
    ProgramRun forced =
        runScript(changed, "forced",
                  "wait 1\nscreenshot " + (changed / "forced.png").string() + "\nexpect log \"quality high\"\n",
                  "--quality high ");
    EXPECT_EQ(forced.exitCode, 0) << forced.output;
}

TEST(SettingsProgram, TheMusicPanelsVolumeAndTheCardsAgreeBothWays) {
    const fs::path dir = scratch("settings-both-ways");
    const std::string script =
        kFirstOpen +
        // The card to the music panel: pressed at the slider's middle.
        "press " + kCard + "MusicVolumeSlider\n" + "frames 2\n" + "expect slider **/SoundLevelSlider 0.5\n" + "press " +
        kCard + "SettingsClose\n" + "frames 2\n" +
        // The music panel to the card: pressed at the middle of its fill, a quarter of the way.
        "press **/MusicButtonSpot/MusicButton\n" + "frames 2\n" + "expect shown \"Music/Music Panel\"\n" +
        "press \"**/SoundLevelSlider/Fill Area/Fill\"\n" + "frames 2\n" + "expect slider **/SoundLevelSlider 0.25\n" +
        "expect slider **/MusicVolumeSlider 0.25\n" + "press **/MusicButtonSpot/MusicButton\n" + "frames 2\n" +
        "press **/MainPanel/SettingsButton\n" + "frames 2\n" + "expect text " + kCard + "MusicVolumeValue \"25%\"\n";
    ProgramRun r = runScript(dir, "both", script);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NEAR(std::stof(settingsOf(dir / "data").value("musicVolume", "")), 0.25f, 0.01f);
}

TEST(SettingsProgram, BadStoredValuesFallBackWithAWarningAndTheGameRuns) {
    const fs::path dir = scratch("settings-bad");
    fs::create_directories(dir / "data");
    std::ofstream(dir / "data" / "settings.json")
        << R"({"musicVolume":"loud","effectsVolume":"7","vibration":"sometimes","quality":"ultra"})";
    ProgramRun r = runScript(dir, "bad",
                             kFirstOpen + "expect text " + kCard + "MusicVolumeValue \"100%\"\n" + "expect text " +
                                 kCard + "EffectsVolumeValue \"100%\"\n" + "expect text " + kCard +
                                 "VibrationToggle/Label \"ON\"\n" + "expect slider **/SoundLevelSlider 1\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    for (const char* said : {"musicVolume 'loud' is not a number", "effectsVolume '7' is outside 0..1",
                             "vibration 'sometimes' is not on or off"}) {
        EXPECT_NE(r.output.find(said), std::string::npos) << said << "\n" << r.output;
    }
    // Once each.
    EXPECT_EQ(r.output.find("'loud'"), r.output.rfind("'loud'"));
}

TEST(SettingsProgram, TheScenarioCheckOfASliderTakesAPathAndAValue) {
    std::string error;
    EXPECT_TRUE(ScenarioScript::parse("expect slider **/SoundLevelSlider 0.5\n", &error)) << error;
    for (const char* bad : {"expect slider **/SoundLevelSlider\n", "expect slider **/SoundLevelSlider half\n",
                            "expect slider **/A 1 2\n"}) {
        EXPECT_FALSE(ScenarioScript::parse(bad, &error)) << bad;
        EXPECT_NE(error.find("expect slider needs PATH VALUE"), std::string::npos) << bad;
    }
}

}  // namespace
