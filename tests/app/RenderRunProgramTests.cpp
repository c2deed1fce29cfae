// The real program's picture quality, its frame times and its render benchmark.
#include "ProgramRun.h"

#include "app/CommandLine.h"
#include "platform/render/RenderQuality.h"
#include "platform/storage/Settings.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

using program_test::ProgramRun;
using program_test::runProgram;
using program_test::scratch;
using program_test::writeScript;

// Reads in binary, so that the comparison with the stored text is byte for byte.
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Moves on by one character after each hit, so overlapping matches count: "aa" is found twice in
// "aaa".
int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The renderer and the quality from the start-up line; empty when there is none.
std::pair<std::string, std::string> rendererAndQuality(const std::string& output) {
    // The renderer's name may hold commas ("llvmpipe (LLVM 15.0.6, 256 bits)"): the quality is
    // the last ", quality " on the line.
    const std::size_t start = output.find("renderer: ");
    if (start == std::string::npos) return {};
    const std::size_t end = output.find('\n', start);
    // A line without its end may have been cut short, so it counts as absent.
    if (end == std::string::npos) return {};
    // Ten is the length of "renderer: ", and of ", quality " further down. From "renderer:
    // llvmpipe (LLVM 15.0.6, 256 bits), quality low" this keeps everything after the label, and
    // the split then gives the full name with its comma and "low".
    const std::string lineText = output.substr(start + 10, end - start - 10);
    const std::size_t at = lineText.rfind(", quality ");
    if (at == std::string::npos) return {};
    const std::string quality = lineText.substr(at + 10);
    // Only the three exact lower-case names pass, so trailing text on the line makes the result
    // empty and fails the caller's check.
    if (quality != "low" && quality != "medium" && quality != "high") return {};
    return {lineText.substr(0, at), quality};
}

TEST(RenderQualityOption, TakesLowMediumOrHighAndRefusesAnythingElse) {
    // The capital in "Medium" shows that case does not matter on the command line.
    for (const char* name : {"low", "medium", "high", "Medium"}) {
        const CommandLine line = CommandLine::parse({"--quality", name});
        EXPECT_TRUE(line.error.empty()) << name << ": " << line.error;
        ASSERT_TRUE(line.quality) << name;
        EXPECT_EQ(*line.quality, render::RenderQuality::parse(name));
    }
    const fs::path dir = scratch("quality-args");
    // The arguments pass through a shell, so '' arrives as an empty value, which is a different
    // case from the option with no value at all below.
    for (const char* bad : {"ultra", "''", "0"}) {
        const ProgramRun r = runProgram(dir, std::string("--headless --frames 1 --quality ") + bad);
        EXPECT_EQ(r.exitCode, 2) << bad << r.output;
        EXPECT_NE(r.output.find("kestrova: --quality needs low, medium or high, not '"), std::string::npos) << r.output;
    }
    const ProgramRun missing = runProgram(dir, "--quality");
    EXPECT_EQ(missing.exitCode, 2) << missing.output;
    EXPECT_NE(missing.output.find("--quality needs low, medium or high"), std::string::npos) << missing.output;
}

// A run given its own data folder keeps its settings file there.
TEST(RenderQualityOption, TheStoredChoiceHoldsUnlessTheCommandLineSaysOtherwiseAndABadOneIsLeftAlone) {
    struct Case {
        const char* stored;  // null: no settings file
        const char* args;
        const char* quality;  // null: the renderer's default
        bool warns;
    };
    // The first and last cases have no usable choice and fall back to the renderer's default, but
    // only the last warns. The fourth has both a stored low and a --quality high, and the command
    // line wins.
    const Case cases[] = {
        {nullptr, "", nullptr, false},
        {R"({"quality":"low"})", "", "low", false},
        {R"({"quality":"high"})", "", "high", false},
        {R"({"quality":"low"})", "--quality high", "high", false},
        {nullptr, "--quality low", "low", false},
        {R"({"quality":"ultra"})", "", nullptr, true},
    };
    int i = 0;
    for (const Case& c : cases) {
        const fs::path dir = scratch("quality-stored" + std::to_string(i++));
        const fs::path file = dir / "data" / storage::Settings::kFileName;
        // The file has to be in place before the program starts, and the program's data folder
        // does not exist yet in a fresh scratch folder.
        fs::create_directories(file.parent_path());
        if (c.stored) std::ofstream(file) << c.stored;
        // A resize remakes the offscreen frame; the choice and its warning still come once.
        const fs::path script = writeScript(dir, "frames 3\nresize 400x300\nframes 3\n");
        const ProgramRun r =
            runProgram(dir, std::string("--render --size 320x200 --scenario '") + script.string() + "' " + c.args);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        const auto [renderer, quality] = rendererAndQuality(r.output);
        // The default below is worked out from this name, so an unreadable start-up line has to
        // stop the test first.
        ASSERT_FALSE(renderer.empty()) << r.output;
        // Where no level is fixed, the expected one comes from the renderer the run itself
        // reported. The test therefore holds on a machine with a graphics card as well as on one
        // that draws in software.
        const std::string expected =
            c.quality ? c.quality
                      : std::string(render::RenderQuality::name(render::RenderQuality::defaultFor(renderer)));
        EXPECT_EQ(quality, expected) << (c.stored ? c.stored : "none") << " " << c.args;
        EXPECT_EQ(countOf(r.output, "renderer: "), 1) << r.output;
        EXPECT_EQ(countOf(r.output, "quality 'ultra'"), c.warns ? 1 : 0) << r.output;
        // One run's --quality, a choice read or a bad value: none of them writes the file.
        if (c.stored) {
            EXPECT_EQ(readAll(file), c.stored);
        } else {
            EXPECT_FALSE(fs::exists(file));
        }
    }
}

// The same figures must come out of a plain headless run, a rendered one and a scenario. Times
// differ between machines, so only their order and a maximum above zero are checked.
TEST(FrameStatsOption, CountsTheFramesRunAndOrdersTheTimes) {
    const fs::path dir = scratch("frame-stats");
    // Only the frames command advances the run; the expect adds no frame, so the total stays 12.
    const fs::path script = writeScript(dir, "frames 12\nexpect scene 0\n");
    struct Case {
        std::string args;
        int frames;
    };
    const Case cases[] = {
        {"--headless --frames 37", 37},
        {"--headless --render --size 320x180 --frames 23", 23},
        {"--scenario '" + script.string() + "' --render --size 320x180", 12},
    };
    for (const Case& c : cases) {
        const ProgramRun r = runProgram(dir, c.args + " --frame-stats");
        EXPECT_EQ(r.exitCode, 0) << c.args << r.output;
        const std::size_t at = r.output.find("frames ");
        ASSERT_NE(at, std::string::npos) << c.args << r.output;
        // The values start at -1, which no real count or time can be.
        int frames = -1;
        double p50 = -1, p99 = -1, max = -1;
        // sscanf returns how many values it converted, so 4 means that the line matched up to the
        // maximum.
        ASSERT_EQ(std::sscanf(r.output.c_str() + at, "frames %d, p50 %lf ms, p99 %lf ms, max %lf ms", &frames, &p50,
                              &p99, &max),
                  4)
            << c.args << r.output;
        EXPECT_EQ(frames, c.frames) << c.args;
        EXPECT_LE(p50, p99) << r.output;
        EXPECT_LE(p99, max) << r.output;
        EXPECT_GT(max, 0.0) << r.output;
    }
    // Without the option nothing is said.
    const ProgramRun quiet = runProgram(dir, "--headless --frames 5");
    EXPECT_EQ(quiet.output.find("p50"), std::string::npos) << quiet.output;
}

// One second of driving at a small size and low quality keeps the benchmark short. The speed
// depends on the machine, so the test asks only for sensible figures and proof that a level was
// loaded.
TEST(BenchRenderOption, DrivesALevelForTheTimeGivenAndPrintsTheFramesPerSecond) {
    const fs::path dir = scratch("bench-render");
    const ProgramRun r = runProgram(dir, "--bench-render 1 --size 320x180 --quality low --autopilot snow:1");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // "bench-render: 320x180, quality low, renderer NAME, N frames in T s, F fps; p50 .. ms, p99 .. ms, max .. ms",
    // where NAME may hold commas: read the figures from " frames in " on.
    const std::size_t start = r.output.find("bench-render: 320x180, quality low, renderer ");
    ASSERT_NE(start, std::string::npos) << r.output;
    // The search starts at the benchmark's own line, so similar words printed earlier cannot
    // match.
    const std::size_t in = r.output.find(" frames in ", start);
    ASSERT_NE(in, std::string::npos) << r.output;
    // Walks back from the space before "frames" over the digits in front of it: in ", 240 frames
    // in " it stops at the 2, and the piece cut out is "240". The cast is needed because isdigit
    // is undefined for negative char values.
    std::size_t digits = in;
    while (digits > start && std::isdigit(static_cast<unsigned char>(r.output[digits - 1]))) --digits;
    // With no digit there the piece would be empty and std::stoi would throw instead of giving a
    // readable failure.
    ASSERT_LT(digits, in) << r.output;
    const int frames = std::stoi(r.output.substr(digits, in - digits));
    double seconds = -1, fps = -1, p50 = -1, p99 = -1, max = -1;
    ASSERT_EQ(std::sscanf(r.output.c_str() + in, " frames in %lf s, %lf fps; p50 %lf ms, p99 %lf ms, max %lf ms",
                          &seconds, &fps, &p50, &p99, &max),
              5)
        << r.output;
    EXPECT_GT(frames, 0);
    // The run may go past the second asked for, since it ends on a whole frame, but it must not
    // stop short.
    EXPECT_GE(seconds, 1.0);
    EXPECT_GT(fps, 0.0);
    // The level was driven, not the start-up scene left standing.
    EXPECT_NE(r.output.find("scene 2 '"), std::string::npos) << r.output;
}

TEST(BenchRenderOption, RefusesABadTimeOrLevel) {
    const fs::path dir = scratch("bench-render-args");
    // Covers zero, a negative time, a word, no value at all, and a good time with an unknown
    // level. The last shows that the level is checked as strictly as the time.
    for (const char* args : {"--bench-render 0", "--bench-render -3", "--bench-render soon", "--bench-render",
                             "--bench-render 1 --autopilot moon:1"}) {
        const ProgramRun r = runProgram(dir, args);
        EXPECT_EQ(r.exitCode, 2) << args << r.output;
        // The message must go on with an option's dashes after the program's name, so a refusal
        // that names no option fails.
        EXPECT_NE(r.output.find("kestrova: --"), std::string::npos) << args << r.output;
    }
}

}  // namespace
