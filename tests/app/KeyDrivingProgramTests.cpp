#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace fs = std::filesystem;

namespace {

using program_test::ProgramRun;
using program_test::runProgram;
using program_test::scratch;
using program_test::writeScript;

// The real program, scene and physics, driven by key events alone: no bot holds the wheel.
TEST(KeyDrivingProgramTest, SnowLevelOneDrivenWithTimedKeyPressesMeetsItsDriftTargetAndFinishes) {
    const fs::path dir = scratch("keys-snow-1");
    const fs::path script = fs::path(KESTROVA_TEST_SCENARIOS) / "snow-1-keys.txt";
    const ProgramRun r = runProgram(dir, "--scenario '" + script.string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("scenario passed"), std::string::npos) << r.output;
}

// Escape pauses a level being driven and resumes it from the pause panel; the Escape that
// closes the settings card over the pause panel leaves the level paused.
TEST(KeyDrivingProgramTest, EscapePausesAndResumesTheLevel) {
    const fs::path dir = scratch("keys-escape");
    const std::string script =
        "wait 2.2\n"
        "call GUIManager.levelSelection_Snow 1\n"
        "load 2\n"
        "wait 1\n"
        "key tap Escape\n"
        "frames 5\n"
        "expect shown **/lvl_pause\n"
        "expect timescale 0.0001\n"
        "press **/lvl_pause/Card/SettingsButton\n"
        "frames 5\n"
        "expect shown **/SettingsPanel\n"
        "key tap Escape\n"
        "frames 5\n"
        "expect hidden **/SettingsPanel\n"
        "expect shown **/lvl_pause\n"
        "expect timescale 0.0001\n"
        "key tap Escape\n"
        "frames 5\n"
        "expect hidden **/lvl_pause\n"
        "expect timescale 1\n";
    const ProgramRun r = runProgram(dir, "--scenario '" + writeScript(dir, script).string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

struct Level {
    const char* environment;  // as the menu's level buttons call it
    int level;
};

void PrintTo(const Level& l, std::ostream* out) { *out << l.environment << " " << l.level; }

class KeysOnly : public testing::TestWithParam<Level> {};

// A player's rule on the arrow keys (the scenario's keydrive): each level of the table is
// completed, drift target, flags and checkpoints included.
TEST_P(KeysOnly, TheLevelIsCompletedWithTheArrowKeys) {
    const Level l = GetParam();
    const fs::path dir = scratch(std::string("keys-") + l.environment + "-" + std::to_string(l.level));
    const std::string script = std::string("wait 2.2\n") + "call GUIManager.levelSelection_" + l.environment + " " +
                               std::to_string(l.level) +
                               "\n"
                               "load 2\n"
                               "wait 1\n"
                               "expect hidden **/Lvl_complete\n"
                               "keydrive 150\n"
                               "expect log \"LevelComplete\"\n"
                               "expect shown **/Lvl_complete\n";
    const ProgramRun r = runProgram(dir, "--scenario '" + writeScript(dir, script).string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

INSTANTIATE_TEST_SUITE_P(Table, KeysOnly,
                         testing::Values(Level{"Snow", 1}, Level{"Jungle", 1}, Level{"desert", 1}, Level{"desert", 4},
                                         Level{"Jungle", 8}),
                         [](const testing::TestParamInfo<Level>& tested) {
                             return std::string(tested.param.environment) + std::to_string(tested.param.level);
                         });

}  // namespace
