#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// The real program, the real scene and physics: the bot plays a level to its panel.
TEST(AutopilotProgramTest, TheBotCompletesAnEasyAMiddleAndTheHardestLevel) {
    const char* base = std::getenv("KESTROVA_TEST_TMP");
    const fs::path dir = fs::path(base ? base : fs::temp_directory_path().string()) / "program-autopilot";
    fs::remove_all(dir);
    int coins = 0;
    for (const auto& [choice, level] : {std::pair{"snow:1", 1}, std::pair{"jungle:5", 5}, std::pair{"desert:10", 10}}) {
        const std::string cmd = std::string(KESTROVA_PROGRAM) + " --data-dir '" + dir.string() + "' --autopilot " +
                                choice + " 2>/dev/null";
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

}  // namespace
