// The music panel and the dialogs it opens, in windows from 9:21 portrait to 21:9 landscape,
// driven through the real program with --size, resize and expect inside.
#include "tests/app/ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using program_test::ProgramRun;
using program_test::runProgram;
using program_test::scratch;
using program_test::writeScript;

const char* const kPanel = "Music/Music Panel/Card/";

// Every control of the music panel and its two top buttons.
const std::vector<std::string> kPanelControls = {
    "CloseButtonSpot/CloseButton",
    "PlayList/ImportButtonSpot/ImportFileButton",
    "PlayList/ImportButtonSpot/ImportFolderButton",
    "NowPlaying/MusicSlider",
    "NowPlaying/Transport/PlayButton",
    "NowPlaying/Transport/PreviousButton",
    "NowPlaying/Transport/NextButton",
    "NowPlaying/Transport/ShuffleButton",
    "NowPlaying/Transport/LoopButton",
    "NowPlaying/Volume/StopButton",
    "NowPlaying/Volume/SoundButton",
    "NowPlaying/Volume/SoundLevelSlider",
    "NowPlaying/SpectrumStrip",
    "NowPlaying/Music Info/Art",
};

// The file browser's controls, while it is open.
const std::vector<std::string> kDialogControls = {"Card/Up",   "Card/Path",   "Card/Places/Place0",
                                                  "Card/List", "Card/Cancel", "Card/Load"};

std::string expectPanelInside() {
    std::string s;
    for (const std::string& c : kPanelControls) s += "expect inside " + std::string(kPanel) + c + "\n";
    return s;
}

// Past the privacy notice of a first run, the panel opened with the menu's button.
const std::string kOpenPanel =
    "wait 2.2\n"
    "press **/AcceptButton\n"
    "frames 40\n"
    "press **/MusicButtonSpot/MusicButton\n"
    "frames 2\n"
    "expect shown Music/Music Panel\n";

struct Window {
    const char* name;
    const char* size;
};

void PrintTo(const Window& w, std::ostream* os) { *os << w.size; }

class PanelInWindow : public testing::TestWithParam<Window> {};

TEST_P(PanelInWindow, EveryControlIsOnScreenAndTheButtonTogglesThePanel) {
    const Window w = GetParam();
    const auto dir = scratch(std::string("panel-layout-") + w.name);
    std::string script = kOpenPanel + expectPanelInside() +
                         "expect inside **/MusicButtonSpot/MusicButton\n"
                         "screenshot " +
                         (dir / "panel.png").string() +
                         "\n"
                         // The panel button closes the panel that covers it, and opens it again.
                         "press **/MusicButtonSpot/MusicButton\n"
                         "frames 2\n"
                         "expect hidden Music/Music Panel\n"
                         "press **/MusicButtonSpot/MusicButton\n"
                         "frames 2\n"
                         "expect shown Music/Music Panel\n"
                         // The file browser it opens fits too, and its cancel button is reachable.
                         "press **/ImportFileButton\n"
                         "frames 3\n";
    for (const std::string& c : kDialogControls) script += "expect inside **/File Dialog/" + c + "\n";
    script +=
        "press **/File Dialog/Card/Cancel\n"
        "frames 3\n"
        "expect hidden **/File Dialog\n"
        "expect shown Music/Music Panel\n";
    const ProgramRun r =
        runProgram(dir, std::string("--size ") + w.size + " --scenario '" + writeScript(dir, script).string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("scenario passed"), std::string::npos) << r.output;
}

INSTANTIATE_TEST_SUITE_P(Shapes, PanelInWindow,
                         testing::Values(Window{"portrait_9_21", "1080x2520"}, Window{"portrait_3_4", "1536x2048"},
                                         Window{"landscape_16_9", "1920x1080"}, Window{"landscape_21_9", "2520x1080"}),
                         [](const testing::TestParamInfo<Window>& i) { return std::string(i.param.name); });

TEST(PanelLayoutProgram, AResizeMidRunLaysThePanelOutAgain) {
    const auto dir = scratch("panel-layout-resize");
    // Turned from landscape to portrait and back with the panel open.
    const std::string script = kOpenPanel + "resize 1080x2520\n" + expectPanelInside() + "screenshot " +
                               (dir / "portrait.png").string() +
                               "\n"
                               "resize 2520x1080\n" +
                               expectPanelInside() +
                               // The row template sits hidden; the bars' template holder too.
                               "expect inside " + kPanel + "NowPlaying/Transport\n";
    const ProgramRun ok = runProgram(dir, "--scenario '" + writeScript(dir, script).string() + "'");
    EXPECT_EQ(ok.exitCode, 0) << ok.output;

    // A hidden element has no place on screen, and says so.
    const auto second = scratch("panel-layout-hidden");
    const ProgramRun hidden = runProgram(
        second, "--scenario '" +
                    writeScript(second, kOpenPanel + "expect inside **/Music Panel/**/Row Template\n").string() + "'");
    EXPECT_EQ(hidden.exitCode, 1) << hidden.output;
    EXPECT_NE(hidden.output.find("expect inside"), std::string::npos) << hidden.output;
}

// Width and height from a PNG's header.
std::pair<int, int> pngSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    auto word = [&](int at) { return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]; };
    return {word(16), word(20)};
}

TEST(PanelLayoutProgram, HeadlessPicturesTakeTheSizeAndItsChanges) {
    const auto dir = scratch("panel-layout-sizes");
    const ProgramRun shot =
        runProgram(dir, "--headless --frames 3 --size 540x1260 --screenshot '" + (dir / "upright.png").string() + "'");
    ASSERT_EQ(shot.exitCode, 0) << shot.output;
    EXPECT_EQ(pngSize(dir / "upright.png"), (std::pair{540, 1260}));
    const std::string script = "frames 2\nscreenshot " + (dir / "first.png").string() +
                               "\nresize 700x300\nscreenshot " + (dir / "second.png").string() + "\n";
    const ProgramRun r = runProgram(dir, "--size 640x480 --scenario '" + writeScript(dir, script).string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(pngSize(dir / "first.png"), (std::pair{640, 480}));
    EXPECT_EQ(pngSize(dir / "second.png"), (std::pair{700, 300}));
    const ProgramRun bad = runProgram(dir, "--headless --size 12by5");
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_NE(bad.output.find("--size needs WIDTHxHEIGHT"), std::string::npos) << bad.output;
}

TEST(PanelLayoutProgram, InALevelTheButtonOpensAndClosesThePanelAndLeavesTheGamePaused) {
    const auto dir = scratch("panel-layout-level");
    // Portrait, where the panel covers the whole width under the HUD's button.
    const std::string script =
        "wait 2.2\n"
        "call GUIManager.levelSelection_Snow 1\n"
        "load 2\n"
        "wait 1\n"
        "expect hidden Music/Music Panel\n"
        "press **/MusicButtonSpot/MusicButton\n"
        "frames 2\n"
        "expect shown Music/Music Panel\n"
        "expect timescale 0.0001\n" +
        expectPanelInside() +
        "expect inside **/MusicButtonSpot/MusicButton\n"
        "screenshot " +
        (dir / "level-panel.png").string() +
        "\n"
        "press **/MusicButtonSpot/MusicButton\n"
        "frames 2\n"
        "expect hidden Music/Music Panel\n"
        "expect timescale 0.0001\n"
        // The panel's own close button lets the level run on.
        "press **/MusicButtonSpot/MusicButton\n"
        "frames 2\n"
        "press Music/Music Panel/Card/CloseButtonSpot/CloseButton\n"
        "frames 2\n"
        "expect hidden Music/Music Panel\n"
        "expect timescale 1\n";
    const ProgramRun r = runProgram(dir, "--size 1080x2520 --scenario '" + writeScript(dir, script).string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

}  // namespace
