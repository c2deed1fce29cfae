#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The program's one line of JSON for a choice, and whether it exited 0.
std::pair<std::string, bool> autopilot(const fs::path& dir, const std::string& choice) {
    const std::string cmd =
        std::string(KESTROVA_PROGRAM) + " --data-dir '" + dir.string() + "' --autopilot " + choice + " 2>/dev/null";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return {"", false};
    std::string out;
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), buf.size(), pipe)) out += buf.data();
    const int status = pclose(pipe);
    return {out, WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

fs::path scratch(const std::string& name) {
    const fs::path dir = program_test::scratchBase() / name;
    fs::remove_all(dir);
    return dir;
}

// The real program, the real scene and physics: the bot plays a level to its panel.
TEST(AutopilotProgramTest, TheBotCompletesAnEasyAMiddleAndTheHardestLevel) {
    const fs::path dir = program_test::scratchBase() / "program-autopilot";
    fs::remove_all(dir);
    int coins = 0;
    for (const auto& [choice, level] : {std::pair{"snow:1", 1}, std::pair{"jungle:5", 5}, std::pair{"desert:10", 10}}) {
        const std::string cmd =
            std::string(KESTROVA_PROGRAM) + " --data-dir '" + dir.string() + "' --autopilot " + choice + " 2>/dev/null";
        FILE* pipe = popen(cmd.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string out;
        std::array<char, 4096> buf{};
        while (std::fgets(buf.data(), buf.size(), pipe)) out += buf.data();
        const int status = pclose(pipe);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << choice << ": " << out;
        EXPECT_NE(out.find("\"outcome\":\"complete\""), std::string::npos) << out;
        // Coins carry over from run to run through the store: 500 x level each time.
        const std::string before = "\"coinsBefore\":" + std::to_string(coins);
        coins += 500 * level;
        EXPECT_NE(out.find(before), std::string::npos) << out;
        EXPECT_NE(out.find("\"coinsAfter\":" + std::to_string(coins)), std::string::npos) << out;
    }
}

// The counts are the chosen car's: a flag level driven in the third car reports its flags.
TEST(AutopilotProgramTest, ReportsTheFlagsAndCheckpointsOfTheCarItWasGiven) {
    const fs::path dir = scratch("program-autopilot-car");
    for (const char* choice : {"snow:4:3", "desert:8:5"}) {
        const auto [out, ok] = autopilot(dir, choice);
        EXPECT_TRUE(ok) << choice << ": " << out;
        const std::string car = std::string(choice).substr(std::string(choice).rfind(':') + 1);
        EXPECT_NE(out.find("\"car\":" + car), std::string::npos) << out;
        EXPECT_NE(out.find("\"outcome\":\"complete\""), std::string::npos) << out;
        EXPECT_NE(out.find(std::string(choice) == "snow:4:3" ? "\"flags\":5" : "\"flags\":5,\"checkpoints\":5"),
                  std::string::npos)
            << out;
    }
}

// Every level of every environment, driven by the bot on the real scene and physics, so the
// track data and the driving never drift apart unnoticed.
class EveryLevel : public ::testing::TestWithParam<const char*> {};

TEST_P(EveryLevel, TheBotCompletesItWithTheRoadEdgesInPlace) {
    const std::string env = GetParam();
    const fs::path dir = scratch("program-autopilot-" + env);
    for (int level = 1; level <= 10; ++level) {
        const std::string choice = env + ":" + std::to_string(level);
        const auto [out, ok] = autopilot(dir, choice);
        EXPECT_TRUE(ok) << choice << ": " << out;
        EXPECT_NE(out.find("\"outcome\":\"complete\""), std::string::npos) << choice << ": " << out;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, EveryLevel, ::testing::Values("snow", "jungle", "desert"),
                         [](const ::testing::TestParamInfo<const char*>& tested) { return std::string(tested.param); });

using program_test::runProgram;

// A looping run goes through its list and starts it again; the frame count ends it in the
// third level, which is reported as cut short, and the coins of the two won go on growing.
TEST(AutopilotProgramTest, PlaysTheListOverAndOverUntilItsFramesRunOut) {
    const fs::path dir = scratch("program-autopilot-for");
    // Each first level takes about 33 game seconds: 5000 frames end the third one early.
    const auto r = runProgram(dir, "--autopilot snow:1,jungle:1 --autopilot-for 600 --frames 5000");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const std::vector<std::string> expected = {
        R"({"environment":"snow","level":1,"car":0,"outcome":"complete")",
        R"({"environment":"jungle","level":1,"car":0,"outcome":"complete")",
        R"({"environment":"snow","level":1,"car":0,"outcome":"stopped")",
    };
    std::size_t at = 0;
    for (const std::string& line : expected) {
        at = r.output.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << r.output;
    }
    EXPECT_EQ(r.output.find("\"environment\"", at + expected.back().size()), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("\"coinsBefore\":500,\"coinsAfter\":1000"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("autopilot-for: 3 levels, 2 completed, 5000 frames"), std::string::npos) << r.output;
}

// Bad lists and times are refused before anything is played.
TEST(AutopilotProgramTest, RefusesABadListOrTime) {
    const fs::path dir = scratch("program-autopilot-for-args");
    const std::pair<const char*, const char*> cases[] = {
        {"--autopilot snow:1,moon:2", "--autopilot needs ENV:LEVEL[:CAR]"},
        {"--autopilot snow:1, --autopilot-for 5", "not 'snow:1,'"},
        {"--autopilot-for 5", "--autopilot-for needs --autopilot"},
        {"--autopilot snow:1 --autopilot-for 0", "--autopilot-for needs a number of seconds above 0"},
        {"--autopilot snow:1 --autopilot-for soon", "not 'soon'"},
    };
    for (const auto& [args, message] : cases) {
        const auto r = runProgram(dir, args);
        EXPECT_EQ(r.exitCode, 2) << args << ": " << r.output;
        EXPECT_NE(r.output.find(message), std::string::npos) << args << ": " << r.output;
        EXPECT_EQ(r.output.find("\"outcome\""), std::string::npos) << args << ": " << r.output;
    }
}

}  // namespace
