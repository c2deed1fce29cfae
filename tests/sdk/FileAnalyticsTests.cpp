/*
 * Tests the analytics service that appends each named event as one JSON line to events.jsonl and
 * also logs it. A clock passed in by the test fixes the time stamps, and the file is read back and
 * parsed line by line. Further tests cover appending to an existing file, a folder that cannot be
 * written to, and the time format itself.
 */
#include "tests/sdk/SdkScratch.h"

#include "platform/core/LogCapture.h"
#include "platform/sdk/FileAnalytics.h"
#include "platform/sdk/JsonlFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

namespace {

using core::LogLevel;
using namespace std::chrono;

// The parser throws on a malformed line, so text that is cut off fails the test that reads it. A
// final line feed adds no empty entry.
std::vector<nlohmann::json> jsonLines(const std::string& text) {
    std::vector<nlohmann::json> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

system_clock::time_point at(long long ms) { return system_clock::time_point(milliseconds(ms)); }

TEST(FileAnalyticsTest, EachEventIsOneJsonLineWithTimeAndNameAndStillLogged) {
    sdk_test::SdkScratch scratch;
    core::LogCapture log;
    long long now = 1'772'357'405'250;  // 2026-03-01T09:30:05.250Z
    // The clock reads `now` by reference, so adding 1000 below stamps the second event one second
    // later, at 06.250.
    sdk::FileAnalytics analytics(scratch.root(), [&] { return at(now); });
    analytics.logEvent("level_start");
    now += 1000;
    analytics.logEvent("say \"hi\"\n");
    // An event without a name is refused: three calls leave two file lines, two info lines and one
    // warning.
    analytics.logEvent("");

    const std::string text = scratch.read("events.jsonl");
    const auto lines = jsonLines(text);
    ASSERT_EQ(lines.size(), 2u) << text;
    EXPECT_EQ(lines.at(0), (nlohmann::json{{"time", "2026-03-01T09:30:05.250Z"}, {"name", "level_start"}}));
    EXPECT_EQ(lines.at(1), (nlohmann::json{{"time", "2026-03-01T09:30:06.250Z"}, {"name", "say \"hi\"\n"}}));
    EXPECT_TRUE(log.contains(LogLevel::Info, "event level_start"));
    EXPECT_TRUE(log.contains(LogLevel::Info, "event say"));
    EXPECT_EQ(log.count(LogLevel::Info), 2);
    EXPECT_EQ(log.count(LogLevel::Warning), 1);  // the empty name
}

TEST(FileAnalyticsTest, EventsAreAppendedToWhatEarlierRunsWrote) {
    sdk_test::SdkScratch scratch;
    core::LogCapture log;
    scratch.file("events.jsonl", R"({"time":"2026-01-01T00:00:00.000Z","name":"old"})"
                                 "\n");
    // The temporary is destroyed at the end of this statement, before the file is read.
    sdk::FileAnalytics(scratch.root()).logEvent("new");
    const auto lines = jsonLines(scratch.read("events.jsonl"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.at(0).at("name"), "old");
    EXPECT_EQ(lines.at(1).at("name"), "new");
}

TEST(FileAnalyticsTest, AFailingWriteIsLoggedOnceAndNeverThrows) {
    sdk_test::SdkScratch scratch;
    core::LogCapture log;
    // A plain file where the folder should be: nothing can be created under it.
    sdk::FileAnalytics analytics(scratch.file("not-a-folder", "x"));
    for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(analytics.logEvent("tap"));
    // Three events failed to reach the file but only the first failure is reported, while the
    // event lines themselves are still logged each time.
    EXPECT_EQ(log.countContaining("could not write"), 1);
    EXPECT_EQ(log.countContaining("event tap"), 3);
}

TEST(JsonlFileTest, UtcTimeIsIso8601WithMilliseconds) {
    // The rows include the epoch itself and a leap day. The last one lies before the epoch, where
    // the seconds must round down: -1 ms is second -1 plus 999 ms, not second 0 minus 1 ms.
    const struct {
        long long ms;
        const char* text;
    } cases[] = {
        {0, "1970-01-01T00:00:00.000Z"},
        {1'772'357'405'250, "2026-03-01T09:30:05.250Z"},
        {951'825'599'999, "2000-02-29T11:59:59.999Z"},
        {-1, "1969-12-31T23:59:59.999Z"},
    };
    for (const auto& c : cases) EXPECT_EQ(sdk::JsonlFile::utcTime(at(c.ms)), c.text) << c.ms;
}

}  // namespace
