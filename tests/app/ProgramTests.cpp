/*
 * Runs the built program from start to finish and judges it by its exit code, its output and the
 * files it leaves. Most tests take a scratch folder, write a scenario into it and let the program
 * check itself step by step, so a failure shows up as an exit code and a message. The screenshot
 * test also decodes the picture and samples its colours. The test for a missing display builds its
 * own command, because the shared runner always selects an offscreen driver.
 */
#include "ProgramRun.h"

#include "platform/ui/UiTheme.h"

#include <glm/glm.hpp>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

using program_test::ProgramRun;
using program_test::runProgram;
using program_test::scratch;
using program_test::writeScript;

TEST(ProgramTest, ScenarioExitCodesNameTheLine) {
    struct Case {
        const char* script;
        int exitCode;
        const char* says;
    };
    const Case cases[] = {
        {"frames 3\nexpect scene 0\nexpect timescale 1\nexpect pref totalscore 0\n", 0, "scenario passed"},
        {"frames 3\nexpect scene 0\nexpect scene 5\nexpect scene 0\n", 1, "line 3: expect scene 5: the scene is 0"},
        {"frames 3\nexpect pref Playlist \"[]\"\n", 1, "line 2: expect pref Playlist []: it holds no text"},
        {"press **/NoSuchButton\n", 1, "line 1: press **/NoSuchButton: no object at that path"},
        {"frames 1\nexpect log \"scene 0 'Startup' loaded\"\n", 0, "scenario passed"},
        {"frames 2\nbogus line\n", 2, "line 2: unknown command 'bogus'"},
        {"drive 0 1 0 2\n", 1, "line 1: drive 0 1 0 2: no car is shown"},
        {"dialog cancel\n", 1, "line 1: dialog cancel: no file dialog opened within 120 frames"},
    };
    int i = 0;
    for (const Case& c : cases) {
        // A folder for each case, scenario0, scenario1 and so on, keeps preferences stored by one
        // run out of the next.
        const fs::path dir = scratch("scenario" + std::to_string(i++));
        const ProgramRun r = runProgram(dir, "--scenario '" + writeScript(dir, c.script).string() + "'");
        EXPECT_EQ(r.exitCode, c.exitCode) << c.script << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
}

// Two runs share one data folder: the first earns coins and progress, the second starts the
// program anew and must find them. The waits leave time for scene changes, so shortening one can
// make the next expect run too early.
TEST(ProgramTest, APlayerCanPlayALevelThroughAndGoOnToTheNext) {
    const fs::path dir = scratch("playthrough");
    const char* script =
        // The start-up scene hands over; a first run accepts the notice and watches the
        // tutorial before the menu opens, then picks snow level 1 in the garage.
        "wait 2.2\n"
        "expect scene 1\n"
        "press **/AcceptButton\n"
        "press **/MainPanel/TutorialButton\n"
        "wait 5.2\n"
        "press **/MainPanel/PlayButton\n"
        "press **/SNOWCard\n"
        "press **/LevelsSnow/Levels/Level1/Button\n"
        "press **/StartButton\n"
        "wait 3.2\n"
        "expect scene 2\n"
        "expect shown **/Track 1\n"
        "expect text **/driftText \"Drift Point 0 / 1500\"\n"
        "autopilot on\n"
        "wait 60\n"
        "expect shown **/Lvl_complete\n"
        "expect timescale 0.0001\n"
        "expect pref totalscore 500\n"
        "expect pref levels_snow 1\n"
        "expect log \"event LevelComplete\"\n"
        "call GameManager.next\n"
        "frames 3\n"
        "expect scene 1\n"
        // Back on the snow list, where level 2 is now open, with the coins earned.
        "expect shown **/LevelsSnow\n"
        "expect text **/MainPanel/CoinBadge/Coins \"500\"\n"
        "expect interactable **/LevelsSnow/Levels/Level2/Button\n"
        "expect locked **/LevelsSnow/Levels/Level3/Button\n"
        "press **/LevelsSnow/Levels/Level2/Button\n"
        "press **/StartButton\n"
        "wait 3.2\n"
        "expect shown **/Track 2\n";
    const ProgramRun r = runProgram(dir, "--scenario '" + writeScript(dir, script).string() + "'");
    // The second run reads what this one saved, so going on after a failure would only add
    // misleading errors.
    ASSERT_EQ(r.exitCode, 0) << r.output;

    // A restart keeps the coins, the progress and both first-run marks.
    const char* again =
        "wait 2.2\n"
        "expect scene 1\n"
        "expect hidden **/PrivacyPanel\n"
        "expect hidden **/MainPanel/TutorialHint\n"
        "expect interactable **/MainPanel/PlayButton\n"
        "expect text **/MainPanel/CoinBadge/Coins \"500\"\n"
        "expect pref privacy 2\n"
        "expect pref tutorial 1\n"
        "expect pref levels_snow 1\n"
        "press **/MainPanel/PlayButton\n"
        "press **/SNOWCard\n"
        "expect interactable **/LevelsSnow/Levels/Level2/Button\n"
        "expect locked **/LevelsSnow/Levels/Level3/Button\n";
    // The same folder is used without calling scratch again, which would erase the saved progress.
    // Only script.txt is overwritten.
    const ProgramRun r2 = runProgram(dir, "--scenario '" + writeScript(dir, again).string() + "'");
    EXPECT_EQ(r2.exitCode, 0) << r2.output;
}

TEST(ProgramTest, HeadlessRunWritesAScreenshotAndKeepsItsDataFolder) {
    const fs::path dir = scratch("headless");
    const ProgramRun r =
        runProgram(dir, "--headless --frames 30 --seed 7 --screenshot '" + (dir / "shot.png").string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // The runner passes the data subfolder as the data folder, so the preferences must appear
    // there and not beside the screenshot.
    EXPECT_TRUE(fs::exists(dir / "data" / "prefs.sqlite3"));
    ASSERT_TRUE(fs::exists(dir / "shot.png")) << r.output;
    EXPECT_NE(r.output.find("ran 30 frames"), std::string::npos) << r.output;

    // What it shows: the start-up scene half a second in, at the sizes its canvas scales from.
    int w = 0, h = 0, channels = 0;
    // The last argument asks for three channels whatever the file holds, which is why the pixel
    // arithmetic below steps by 3 and not by the channels value. The deleter is the library's own
    // free function.
    const std::unique_ptr<unsigned char, void (*)(void*)> pixels(
        stbi_load((dir / "shot.png").string().c_str(), &w, &h, &channels, 3), stbi_image_free);
    // The lambdas below read through this pointer, so the test has to stop here if decoding
    // failed.
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    // Takes fractions of the width and height, 0 to 1 inclusive. Scaling by w - 1 and h - 1 keeps
    // 1.0 on the last pixel: with a width of 101, x = 0.5 gives column 50 and x = 1.0 column 100.
    // The row is cut to a whole number before it is multiplied by the width; otherwise a fraction
    // of a row would shift the column.
    auto at = [&](double x, double y) {
        const unsigned char* p =
            pixels.get() + (static_cast<std::size_t>(y * (h - 1)) * w + static_cast<std::size_t>(x * (w - 1))) * 3;
        return glm::ivec3(p[0], p[1], p[2]);
    };
    auto show = [](glm::ivec3 c) {
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    };
    // Compares a pixel in 0..255 with a colour in 0..1, channel by channel. White with a tolerance
    // of 8 accepts 247 to 255 in each channel, and one channel outside is enough to refuse.
    auto near = [](glm::ivec3 a, glm::vec3 b, int tolerance) {
        const glm::ivec3 d = glm::abs(a - glm::ivec3(glm::round(b * 255.0f)));
        return d.r <= tolerance && d.g <= tolerance && d.b <= tolerance;
    };
    std::set<std::uint32_t> colours;
    for (int i = 0; i < w * h; ++i) {
        const unsigned char* p = pixels.get() + static_cast<std::size_t>(i) * 3;
        // Packs the three bytes into one number so that a set can count distinct colours: 255,
        // 128, 0 becomes 0xFF8000.
        colours.insert(static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2]);
    }
    EXPECT_GT(colours.size(), 100u) << "a picture of a few flat colours";
    // The sky starts at the dusk colour the backdrop fades from.
    EXPECT_TRUE(near(at(0.5, 0.0), ui::UiTheme::kDuskTop, 16)) << show(at(0.5, 0.0));
    // The name in white across the middle of the upper half.
    int white = 0;
    // Samples a grid of about 41 by 11 points, some 450 in all. Letters cover only part of the
    // area, so a little under a tenth of the points being white is enough.
    for (double x = 0.3; x <= 0.7; x += 0.01)
        for (double y = 0.25; y <= 0.35; y += 0.01) white += near(at(x, y), glm::vec3(1.0f), 8);
    EXPECT_GT(white, 40) << "the name is not on screen in white";
    // The loading bar has started to fill in gold from its left end.
    EXPECT_TRUE(near(at(0.36, 0.62), glm::vec3(ui::UiTheme::kGold), 24)) << show(at(0.36, 0.62));
    // The road runs dark across the bottom, below the bar.
    EXPECT_LT(at(0.5, 0.88).r + at(0.5, 0.88).g + at(0.5, 0.88).b, 200) << show(at(0.5, 0.88));
}

TEST(ProgramTest, WithoutADisplayTheWindowedGameSaysSoInOneLineAndRunsTheDemo) {
    const fs::path dir = scratch("nodisplay");
    // Both display variables are removed for this run alone, and no video driver is forced. Errors
    // go to /dev/null so that the line count below sees standard output only.
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(KESTROVA_PROGRAM) + " --data-dir '" +
                            (dir / "data").string() + "' 2>/dev/null";
    ProgramRun r;
    FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), buf.size(), pipe)) r.output += buf.data();
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("headless demo"), std::string::npos) << r.output;
}

TEST(ProgramTest, BadArgumentsAreRefusedWithAReason) {
    const fs::path dir = scratch("args");
    // The runner already gives a valid data folder ahead of these arguments, so the last case is a
    // second --data-dir that ends the command without its value.
    for (const char* args : {"--frames ten", "--seed -1", "--wat", "--data-dir"}) {
        const ProgramRun r = runProgram(dir, args);
        EXPECT_EQ(r.exitCode, 2) << args << r.output;
        EXPECT_NE(r.output.find("kestrova: "), std::string::npos) << r.output;
    }
}

}  // namespace
