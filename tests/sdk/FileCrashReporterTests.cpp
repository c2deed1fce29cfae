/*
 * Tests the crash reporter that writes non-fatal script errors to crashes.jsonl without letting a
 * repeating error flood it. The first occurrence of a report is written in full; later ones only
 * raise a count in memory, which is written as a "repeat" line from time to time, at flush and at
 * destruction. A size cap on the file limits growth from errors that all differ. The fixture
 * supplies a clock that moves only when a test moves it, so a test decides whether an interval has
 * passed. The last test feeds the reporter through the script guard.
 */
#include "tests/sdk/SdkScratch.h"

#include "platform/core/LogCapture.h"
#include "platform/core/ScriptGuard.h"
#include "platform/sdk/FileCrashReporter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using core::LogLevel;
using sdk::FileCrashReporter;
using namespace std::chrono;

// Parsing throws on an incomplete line, which the cap test relies on to show that no line was cut.
std::vector<nlohmann::json> jsonLines(const std::string& text) {
    std::vector<nlohmann::json> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

// Its four strings match those the guard test passes and throws, so count(kSelfTest) finds the
// reports that arrive that way too.
const FileCrashReporter::Report kSelfTest{"adInitialize", "adInitialize", "update", "test exception please ignore"};

// Declared before the reporter in each test, so the folder, the log and the clock outlive it and
// its last write still has them.
struct Fixture {
    sdk_test::SdkScratch scratch;
    core::LogCapture log;
    system_clock::time_point now = system_clock::time_point(seconds(1'772'357'405));

    FileCrashReporter::Options options(std::uintmax_t maxBytes = 256 * 1024) {
        FileCrashReporter::Options o;
        o.maxBytes = maxBytes;
        o.summaryInterval = seconds(60);
        // Captures the fixture's address, so the fixture must stay in place for as long as a
        // reporter uses these options.
        o.clock = [this] { return now; };
        return o;
    }
    std::vector<nlohmann::json> lines() { return jsonLines(scratch.read("crashes.jsonl")); }
};

TEST(FileCrashReporterTest, TenMinutesOfTheSelfTestLeaveOneReportAndAFewCounts) {
    Fixture f;
    {
        FileCrashReporter reporter(f.scratch.root(), f.options());
        for (int i = 0; i < 600; ++i) {
            reporter.recordNonFatal(kSelfTest);
            // Each pass is one second on the test clock, so the loop covers 600 seconds and
            // crosses the 60-second interval repeatedly.
            f.now += seconds(1);
        }
        EXPECT_EQ(reporter.count(kSelfTest), 600);
    }  // shutdown writes the last count
    const auto lines = f.lines();
    ASSERT_GE(lines.size(), 2u);
    // 600 seconds hold ten intervals of 60, so at most ten count lines follow the one full report.
    EXPECT_LE(lines.size(), 11u);
    EXPECT_EQ(lines.front(), (nlohmann::json{{"time", "2026-03-01T09:30:05.000Z"},
                                             {"kind", "report"},
                                             {"object", "adInitialize"},
                                             {"script", "adInitialize"},
                                             {"call", "update"},
                                             {"message", "test exception please ignore"},
                                             {"count", 1}}));
    for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines.at(i).at("kind"), "repeat");
    // A count line carries the running total, not the number since the line before, so the last
    // one gives all 600.
    EXPECT_EQ(lines.back().at("count"), 600);
    EXPECT_LT(std::filesystem::file_size(f.scratch.root() / "crashes.jsonl"), 4096u);
}

TEST(FileCrashReporterTest, RepeatsWithinOneIntervalAreOneCountLineAtFlush) {
    Fixture f;
    FileCrashReporter reporter(f.scratch.root(), f.options());
    // The clock stands still here, so no interval passes and only the first occurrence reaches the
    // file before the flush.
    for (int i = 0; i < 600; ++i) reporter.recordNonFatal(kSelfTest);
    EXPECT_EQ(f.lines().size(), 1u);
    reporter.flush();
    reporter.flush();  // nothing new: no second line
    const auto lines = f.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.at(1).at("count"), 600);
}

TEST(FileCrashReporterTest, ReportsDifferingInAnyPartAreEachWritten) {
    Fixture f;
    // Each entry after the first changes one of the four parts, so a part left out of the
    // comparison would merge two entries and leave fewer than five lines.
    const FileCrashReporter::Report reports[] = {
        kSelfTest,
        {"other object", "adInitialize", "update", "test exception please ignore"},
        {"adInitialize", "OtherScript", "update", "test exception please ignore"},
        {"adInitialize", "adInitialize", "start", "test exception please ignore"},
        {"adInitialize", "adInitialize", "update", "another message"},
    };
    FileCrashReporter reporter(f.scratch.root(), f.options());
    for (const auto& r : reports) reporter.recordNonFatal(r);
    // The second round writes nothing because the clock has not moved; it shows only in the counts
    // of 2.
    for (const auto& r : reports) reporter.recordNonFatal(r);
    const auto lines = f.lines();
    // Stops the test on a wrong line count, since the loop below uses the line number as an index
    // into the five reports.
    ASSERT_EQ(lines.size(), 5u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines.at(i).at("kind"), "report");
        EXPECT_EQ(lines.at(i).at("object"), reports[i].objectName);
        EXPECT_EQ(lines.at(i).at("script"), reports[i].className);
        EXPECT_EQ(lines.at(i).at("call"), reports[i].call);
        EXPECT_EQ(lines.at(i).at("message"), reports[i].message);
        EXPECT_EQ(reporter.count(reports[i]), 2);
    }
}

TEST(FileCrashReporterTest, TheFileStopsGrowingAtItsCapWithOneLogLine) {
    Fixture f;
    FileCrashReporter reporter(f.scratch.root(), f.options(2000));
    // The number in the message makes all 200 reports distinct, so they are written in full until
    // the cap stops them instead of being folded into a count.
    for (int i = 0; i < 200; ++i)
        reporter.recordNonFatal({"car", "CarBehavior", "update", "bad index " + std::to_string(i)});
    reporter.flush();
    const auto size = std::filesystem::file_size(f.scratch.root() / "crashes.jsonl");
    EXPECT_LE(size, 2000u);
    // The lower bound shows that the file was filled close to its cap and not closed early.
    EXPECT_GT(size, 1500u);
    EXPECT_EQ(f.log.countContaining("reached its cap"), 1);
    EXPECT_NO_THROW(f.lines());  // no line cut in half
}

TEST(FileCrashReporterTest, AFileLeftAtTheCapByAnEarlierRunTakesNoMore) {
    Fixture f;
    // 1999 letters and a line feed make exactly 2000 bytes, the cap given below.
    f.scratch.file("crashes.jsonl", std::string(1999, 'x') + "\n");
    FileCrashReporter reporter(f.scratch.root(), f.options(2000));
    reporter.recordNonFatal(kSelfTest);
    EXPECT_EQ(std::filesystem::file_size(f.scratch.root() / "crashes.jsonl"), 2000u);
    // The occurrence is still counted in memory although nothing could be written.
    EXPECT_EQ(reporter.count(kSelfTest), 1);
}

TEST(FileCrashReporterTest, InstalledItReceivesWhatTheGuardCatches) {
    Fixture f;
    {
        FileCrashReporter reporter(f.scratch.root(), f.options());
        // Installing hooks the reporter up to the script guard for the whole process, so it has to
        // be undone before the reporter is gone.
        sdk::CrashReporter::install(&reporter);
        for (int i = 0; i < 3; ++i) {
            core::ScriptGuard::run("adInitialize", "adInitialize", "update",
                                   [] { throw std::runtime_error("test exception please ignore"); });
        }
        EXPECT_EQ(reporter.count(kSelfTest), 3);
        // The guard logs every exception, while the file gets one report and one count.
        EXPECT_EQ(f.log.countContaining("test exception please ignore"), 3);
    }
    // Gone, it unhooked itself: the guard still logs and nothing else happens.
    EXPECT_EQ(sdk::CrashReporter::installed(), nullptr);
    core::ScriptGuard::run("adInitialize", "adInitialize", "update", [] { throw std::runtime_error("after"); });
    const auto lines = f.lines();
    // The two lines are the first report and the count of 3 written at destruction. The "after"
    // exception adds none.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.at(1).at("count"), 3);
}

}  // namespace
