#include "tests/game/RecordingAnalytics.h"

#include "platform/core/LogCapture.h"
#include "platform/sdk/LoggingAnalytics.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(AnalyticsTest, EventsGoToTheServiceSetOrElseToTheLog) {
    core::LogCapture log;
    sdk::Analytics::setCurrent(nullptr);
    sdk::Analytics::current().logEvent("LevelComplete");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, core::LogLevel::Info);
    EXPECT_EQ(log.lines()[0].tag, "ANALYTICS");
    EXPECT_EQ(log.lines()[0].message, "event LevelComplete");

    auto recorder = std::make_unique<RecordingAnalytics>();
    sdk::Analytics::setCurrent(recorder.get());
    sdk::Analytics::current().logEvent("LevelFail");
    EXPECT_EQ(recorder->events, std::vector<std::string>{"LevelFail"});
    EXPECT_EQ(log.lines().size(), 1u);

    // A service that goes away stops being current rather than dangling.
    recorder.reset();
    sdk::Analytics::current().logEvent("LevelFail");
    EXPECT_TRUE(log.contains("event LevelFail"));

    sdk::LoggingAnalytics().logEvent("");
    EXPECT_TRUE(log.contains(core::LogLevel::Warning, "without a name"));
}

}  // namespace
