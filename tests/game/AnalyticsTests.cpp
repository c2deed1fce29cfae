/*
 * Checks where an event sent through sdk::Analytics::of ends up: with a service provided to the
 * engine it reaches that service, and otherwise it becomes an info line in the log. LogCapture
 * watches the log side and RecordingAnalytics the service side, so a step can show that an event
 * landed in one and not the other. The recorders are locals declared after the engines and so
 * destroyed before them, which is why each is withdrawn first.
 */
#include "tests/game/RecordingAnalytics.h"

#include "platform/core/Engine.h"
#include "platform/core/LogCapture.h"
#include "platform/sdk/LoggingAnalytics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(AnalyticsTest, EventsGoToTheServiceProvidedOrElseToTheLog) {
    core::LogCapture log;
    core::Engine engine;
    sdk::Analytics::of(engine).logEvent("LevelComplete");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, core::LogLevel::Info);
    EXPECT_EQ(log.lines()[0].tag, "ANALYTICS");
    EXPECT_EQ(log.lines()[0].message, "event LevelComplete");

    RecordingAnalytics recorder;
    engine.provide<sdk::Analytics>(recorder);
    sdk::Analytics::of(engine).logEvent("LevelFail");
    EXPECT_EQ(recorder.events, std::vector<std::string>{"LevelFail"});
    // Still only the line from the first event: a provided service replaces the log rather than
    // adding to it.
    EXPECT_EQ(log.lines().size(), 1u);

    // A service withdrawn on its way out leaves the log answering rather than a dangling one.
    engine.withdraw<sdk::Analytics>(recorder);
    sdk::Analytics::of(engine).logEvent("LevelFail");
    EXPECT_TRUE(log.contains("event LevelFail"));
    EXPECT_EQ(recorder.events.size(), 1u);

    sdk::LoggingAnalytics().logEvent("");
    EXPECT_TRUE(log.contains(core::LogLevel::Warning, "without a name"));
}

TEST(AnalyticsTest, TwoEnginesSideBySideEachReportToTheirOwn) {
    core::LogCapture log;
    core::Engine one;
    core::Engine two;
    RecordingAnalytics first;
    RecordingAnalytics second;
    one.provide<sdk::Analytics>(first);
    sdk::Analytics::of(one).logEvent("GameStart");
    // Engine two has no service yet, so its event goes to the log although engine one already has
    // a recorder.
    sdk::Analytics::of(two).logEvent("UnlockCar1");
    EXPECT_EQ(first.events, std::vector<std::string>{"GameStart"});
    EXPECT_TRUE(log.contains("event UnlockCar1"));
    two.provide<sdk::Analytics>(second);
    sdk::Analytics::of(two).logEvent("LevelFail");
    sdk::Analytics::of(one).logEvent("LevelComplete");
    EXPECT_EQ(first.events, (std::vector<std::string>{"GameStart", "LevelComplete"}));
    EXPECT_EQ(second.events, std::vector<std::string>{"LevelFail"});
    one.withdraw<sdk::Analytics>(first);
    two.withdraw<sdk::Analytics>(second);
}

}  // namespace
