/*
 * Checks Settings, which keeps string values in a settings.json file: when the file is written,
 * what happens to content it cannot use, which folder it belongs in and which engine sees it.
 * Several tests write through one object and read through a second one opened on the same folder,
 * often while the first is still alive. A value therefore has to be on disk by the time setString
 * returns.
 */
#include "tests/storage/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include "platform/core/Engine.h"
#include "platform/core/LogCapture.h"
#include "platform/storage/Settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using storage::Settings;
using storage_test::ScopedEnv;
using testing_support::TempFolder;
namespace fs = std::filesystem;

// For an empty file the << sets the fail bit on s, but str() still gives "", which the empty case
// among the damaged files relies on.
std::string read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Lists whatever is in the folder, so a forgotten temporary file shows up in the comparison.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(SettingsTest, ValuesLastAcrossARestartAndLeaveNoTemporaryFile) {
    TempFolder t;
    // Neither level exists yet: opening must not create them, and the first setString must.
    const fs::path folder = t / "config" / "kestrova";
    {
        auto s = Settings::open(folder);
        EXPECT_EQ(s->getString("a", "none"), "none");
        EXPECT_FALSE(fs::exists(folder)) << "nothing is written before a value is set";
        EXPECT_TRUE(s->setString("a", "/home/me/Music"));
        EXPECT_TRUE(s->setString("b", "Ночь"));
        EXPECT_TRUE(s->setString("a", "/home/me/Downloads"));
    }
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"settings.json"});
    auto again = Settings::open(folder);
    EXPECT_EQ(again->getString("a"), "/home/me/Downloads");
    EXPECT_EQ(again->getString("b"), "Ночь");
    EXPECT_EQ(again->file(), folder / "settings.json");
}

TEST(SettingsTest, ValuesOfOtherKindsAreKeptAndReadAsTheDefault) {
    TempFolder t;
    fs::create_directories(t.path());
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // open.
    std::ofstream(t / "settings.json") << R"({"volume": 0.5, "name": "x", "nested": {"k": [1, 2]}})";
    auto s = Settings::open(t.path());
    EXPECT_EQ(s->getString("volume", "dflt"), "dflt");
    EXPECT_EQ(s->getString("name"), "x");
    // Changing one string rewrites the file, so the checks below show whether the number and the
    // nested object were written back with it.
    ASSERT_TRUE(s->setString("name", "y"));
    const std::string text = read(t / "settings.json");
    EXPECT_NE(text.find("\"volume\": 0.5"), std::string::npos) << text;
    EXPECT_NE(text.find("\"k\""), std::string::npos) << text;
    EXPECT_EQ(Settings::open(t.path())->getString("name"), "y");
}

TEST(SettingsTest, ADamagedFileIsMovedAsideAndTheDefaultsAreUsed) {
    // In order: JSON cut short, an empty file, two valid JSON texts that are not objects, and
    // bytes that are not JSON at all.
    const std::vector<std::string> damaged = {"{\"a\": \"unterminated", "", "[\"a list\"]", "\"text\"", "\x89PNG\r\n"};
    for (const std::string& bytes : damaged) {
        SCOPED_TRACE(bytes);
        TempFolder t;
        fs::create_directories(t.path());
        std::ofstream(t / "settings.json", std::ios::binary) << bytes;
        core::LogCapture log;
        auto s = Settings::open(t.path());
        EXPECT_EQ(s->getString("a", "default"), "default");
        const std::vector<std::string> names = namesIn(t.path());
        // Exactly one file: the damaged one was renamed, not copied, and no new settings.json
        // appears before a value is set.
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names[0].rfind("settings.json.corrupt-", 0), 0u) << names[0];
        EXPECT_EQ(read(t / names[0]), bytes) << "the damaged file is kept as it was";
        EXPECT_TRUE(log.contains("damaged")) << "the log says so";
        // A fresh file from the next change on.
        EXPECT_TRUE(s->setString("a", "b"));
        EXPECT_EQ(Settings::open(t.path())->getString("a"), "b");
    }
}

TEST(SettingsTest, AFolderThatCannotBeWrittenKeepsValuesForThisRunWithOneWarning) {
    TempFolder t;
    // A file where the folder should be: nothing can be made under it, even as root.
    std::ofstream(t / "blocked") << "x";
    core::LogCapture log;
    auto s = Settings::open(t / "blocked" / "kestrova");
    // False means that the value did not reach the disk. It is still held in memory, as the read
    // of "2" below shows.
    EXPECT_FALSE(s->setString("a", "1"));
    EXPECT_FALSE(s->setString("a", "2"));
    EXPECT_EQ(s->getString("a"), "2");
    int warnings = 0;
    // The comparison adds 1 for each matching line. Two failed writes must give a single warning.
    for (const auto& line : log.lines()) warnings += line.message.find("not kept") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST(SettingsTest, TextThatIsNotUtf8IsRefused) {
    TempFolder t;
    auto s = Settings::open(t.path());
    EXPECT_TRUE(s->setString("folder", "/music"));
    // The byte FF never occurs in UTF-8. Unlike a write that fails on the disk, this one must
    // leave the value in memory unchanged too.
    EXPECT_FALSE(s->setString("folder", "/m\xFFsic"));
    EXPECT_EQ(s->getString("folder"), "/music");
    EXPECT_EQ(Settings::open(t.path())->getString("folder"), "/music");
}

TEST(SettingsTest, TheFolderIsTheConfigFolderUnlessTheRunHasADataFolderOfItsOwn) {
    // Has to come before the first set, so that it saves the real values and puts them back when
    // the test ends.
    const ScopedEnv restore({"XDG_CONFIG_HOME", "HOME"});
    ScopedEnv::set("HOME", "/home/me");
#ifdef __EMSCRIPTEN__
    // A page keeps nothing outside its data folder.
    ScopedEnv::set("XDG_CONFIG_HOME", "/etc/me");
    // The data folder is returned as it is whether or not the run named its own, and
    // XDG_CONFIG_HOME has no say.
    EXPECT_EQ(Settings::folderFor("/home/me/.local/share/kestrova", false), fs::path("/home/me/.local/share/kestrova"));
    EXPECT_EQ(Settings::folderFor("/tmp/run/data", true), fs::path("/tmp/run/data"));
#else
    // Without XDG_CONFIG_HOME the folder is .config under HOME.
    ScopedEnv::set("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(Settings::folderFor("/home/me/.local/share/kestrova", false), fs::path("/home/me/.config/kestrova"));
    ScopedEnv::set("XDG_CONFIG_HOME", "/etc/me");
    // The last part, "kestrova", is added by folderFor and not taken from the data folder, which
    // is just "/x" here.
    EXPECT_EQ(Settings::folderFor("/x", false), fs::path("/etc/me/kestrova"));
    // A relative path is ignored and the result is the same as with the variable unset.
    ScopedEnv::set("XDG_CONFIG_HOME", "relative");
    EXPECT_EQ(Settings::folderFor("/x", false), fs::path("/home/me/.config/kestrova"));
    // With true the given data folder is used unchanged, ahead of both variables.
    EXPECT_EQ(Settings::folderFor("/tmp/run/data", true), fs::path("/tmp/run/data"));
#endif
}

TEST(SettingsTest, EachEngineHasOnlyTheSettingsProvidedToIt) {
    core::Engine one;
    core::Engine two;
    // Unlike PrefsStore::of, this makes no fallback, so callers must be ready for a null pointer.
    EXPECT_EQ(Settings::of(one), nullptr) << "nobody provided any: callers keep values in memory";
    auto s = Settings::openInMemory();
    one.provide<Settings>(*s);
    ASSERT_EQ(Settings::of(one), s.get());
    EXPECT_EQ(Settings::of(two), nullptr);
    EXPECT_TRUE(Settings::of(one)->setString("k", "v"));
    EXPECT_EQ(s->getString("k"), "v");
    // Withdrawn while s still exists; after that the engine gives null again and not a pointer to
    // the old object.
    one.withdraw<Settings>(*s);
    EXPECT_EQ(Settings::of(one), nullptr);
}

}  // namespace
