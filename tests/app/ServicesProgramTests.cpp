#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

using program_test::ProgramRun;
using program_test::runProgram;
using program_test::scratch;
using program_test::writeScript;

// From a first launch to the garage, where the reward button sits.
constexpr const char* kToGarage =
    "wait 2.2\n"
    "expect scene 1\n"
    "press **/AcceptButton\n"
    "press **/MainPanel/TutorialButton\n"
    "wait 5.2\n"
    "press **/MainPanel/PlayButton\n"
    "press **/SNOWCard\n"
    "press **/LevelsSnow/Levels/Level1/Button\n"
    "ad wait\n";

TEST(ServicesProgramTest, AWatchedVideoPays300AndASkippedOneNothingOnEitherNetwork) {
    for (const char* memory : {"2048", "512"}) {
        SCOPED_TRACE(memory);
        const fs::path dir = scratch(std::string("program-reward-") + memory);
        const std::string script = std::string(kToGarage) +
                                   "expect pref totalscore 0\n"
                                   "press **/RewardButton\n"
                                   "ad watch\n"
                                   "expect pref totalscore 300\n"
                                   "expect text **/CoinBadge/Coins \"300\"\n"
                                   "ad wait\n"
                                   "press **/RewardButton\n"
                                   "ad skip\n"
                                   "ad wait\n"
                                   "expect pref totalscore 300\n"
                                   "press **/RewardButton\n"
                                   "ad fail\n"
                                   "ad wait\n"
                                   "expect pref totalscore 300\n";
        const ProgramRun r = runProgram(
            dir, std::string("--device-memory ") + memory + " --scenario '" + writeScript(dir, script).string() + "'");
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NE(r.output.find("scenario passed"), std::string::npos) << r.output;
    }
}

TEST(ServicesProgramTest, TenMinutesOfPlayKeepTheCrashReportsSmall) {
    const fs::path dir = scratch("program-ten-minutes");
    // The self-test raises about once a second while the start-up scene lasts, which hands
    // over to the menu after two seconds: loading it again before that keeps the test
    // raising for all of the ten minutes.
    std::string script = "frames 2\n";
    for (int i = 0; i < 320; ++i) script += "wait 1.875\nload 0\n";
    script += "wait 2.2\nexpect scene 1\n";
    const ProgramRun r = runProgram(dir, "--scenario '" + writeScript(dir, script).string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const fs::path crashes = dir / "data" / "crashes.jsonl";
    ASSERT_TRUE(fs::exists(crashes)) << r.output;
    // One line per distinct report, counted; well under the cap.
    EXPECT_LT(fs::file_size(crashes), 4096u);
}

}  // namespace
