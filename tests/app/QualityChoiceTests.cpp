/*
 * Checks how the picture quality is chosen and remembered, calling the code directly without
 * starting the program. Each case lays down a settings file or none, opens the settings from that
 * folder and compares the choice, the warnings and the file afterwards. The second test goes the
 * other way, storing a level and reading it back through newly opened settings.
 */
#include "app/QualityChoice.h"
#include "ProgramRun.h"

#include "platform/core/LogCapture.h"
#include "platform/storage/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

using Level = QualityChoice::Level;

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Both names contain LLVM, though one draws in software and the other on a graphics card. A
// default that looked for that word alone would give the card Medium instead of High.
constexpr const char* kSoftware = "llvmpipe (LLVM 15.0.6, 256 bits)";
constexpr const char* kGpu = "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)";

TEST(QualityChoice, TheCommandLineThenTheStoredChoiceThenTheRenderersDefault) {
    struct Case {
        std::optional<Level> commandLine;
        const char* file;  // settings.json as found; null: none
        const char* renderer;
        Level expected;
        bool warns;
    };
    // The command line wins before the stored value is judged, so a bad "ultra" warns only when it
    // would have been used. Stored names match in either case, and a file without a quality entry
    // counts as no choice, without a warning.
    const Case cases[] = {
        {std::nullopt, nullptr, kSoftware, Level::Medium, false},
        {std::nullopt, nullptr, kGpu, Level::High, false},
        {std::nullopt, R"({"quality":"low"})", kGpu, Level::Low, false},
        {std::nullopt, R"({"quality":"HIGH"})", kSoftware, Level::High, false},
        {Level::Low, R"({"quality":"high"})", kGpu, Level::Low, false},
        {Level::High, R"({"quality":"ultra"})", kSoftware, Level::High, false},
        {std::nullopt, R"({"quality":"ultra"})", kSoftware, Level::Medium, true},
        {std::nullopt, R"({"quality":"ultra"})", kGpu, Level::High, true},
        {std::nullopt, R"({"volume":"0.5"})", kGpu, Level::High, false},
    };
    int i = 0;
    for (const Case& c : cases) {
        const fs::path dir = program_test::scratch("quality-choice" + std::to_string(i++));
        if (c.file) std::ofstream(dir / storage::Settings::kFileName) << c.file;
        // Capturing begins before the settings are opened, so a warning from opening would be
        // counted too.
        core::LogCapture log;
        const auto settings = storage::Settings::open(dir);
        EXPECT_EQ(QualityChoice::choose(c.commandLine, settings.get(), c.renderer), c.expected)
            << (c.file ? c.file : "none");
        EXPECT_EQ(log.count(core::LogLevel::Warning), c.warns ? 1 : 0) << (c.file ? c.file : "none");
        EXPECT_EQ(log.contains("'ultra'"), c.warns);
        // Choosing never writes: a bad value stays for the player to see.
        if (c.file) {
            EXPECT_EQ(readAll(dir / storage::Settings::kFileName), c.file);
        } else {
            EXPECT_FALSE(fs::exists(dir / storage::Settings::kFileName));
        }
    }
    // Null settings are allowed and lead to the renderer's default.
    EXPECT_EQ(QualityChoice::choose(std::nullopt, nullptr, kSoftware), Level::Medium);
}

TEST(QualityChoice, ARememberedChoiceIsWhatTheNextRunFinds) {
    const fs::path dir = program_test::scratch("quality-remember");
    for (Level level : {Level::Low, Level::High, Level::Medium}) {
        {
            // The inner scope destroys these settings before the folder is opened again, so the
            // level found below has to come from storage.
            const auto settings = storage::Settings::open(dir);
            ASSERT_TRUE(QualityChoice::remember(level, *settings));
        }
        const auto reopened = storage::Settings::open(dir);
        // Asking with both renderers tells a stored level from a default: Medium differs from the
        // card's High, and High from the software renderer's Medium.
        EXPECT_EQ(QualityChoice::choose(std::nullopt, reopened.get(), kGpu), level);
        EXPECT_EQ(QualityChoice::choose(std::nullopt, reopened.get(), kSoftware), level);
    }
}

}  // namespace
