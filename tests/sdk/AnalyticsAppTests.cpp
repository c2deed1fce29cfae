/*
 * Exercises the life of the analytics app: a dependency check is answered through an engine's
 * main-thread queue, and asking for the default instance then starts the service. Once started,
 * events go to events.jsonl and exceptions caught by the script guard go to crashes.jsonl, both
 * under the folder given to the app. Apps belong to one engine each, so the tests also use two
 * engines side by side to show that answers and events do not cross over. Destroying the app
 * restores the logging service and uninstalls the crash reporter.
 */
#include "tests/sdk/SdkScratch.h"

#include "platform/core/Engine.h"
#include "platform/core/LogCapture.h"
#include "platform/core/ScriptGuard.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/AnalyticsApp.h"
#include "platform/sdk/LoggingAnalytics.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <stdexcept>
#include <string>

namespace {

using sdk::AnalyticsApp;
using sdk::DependencyStatus;

// What the start-up script does with the check's answer.
struct Completion {
    core::Engine& engine;
    // Empty until the check answers, which lets a test tell "no answer yet" from "answered as
    // unavailable".
    std::optional<DependencyStatus> status;
    void operator()(DependencyStatus s) {
        status = s;
        if (s == DependencyStatus::Available) {
            // Asking for the instance is what starts the service, so the returned reference is not
            // needed.
            AnalyticsApp::defaultInstance(engine);
        } else {
            core::Log::error("adInitialize", "could not resolve all analytics dependencies: " +
                                                 std::string(sdk::dependencyStatusName(s)));
        }
    }
};

TEST(AnalyticsAppTest, TheCheckAnswersAtTheNextDrainAndOnlyAvailableStartsTheService) {
    const struct {
        DependencyStatus configured;
        bool starts;
    } cases[] = {{DependencyStatus::Available, true}, {DependencyStatus::UnavailableMissing, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(sdk::dependencyStatusName(c.configured)));
        sdk_test::SdkScratch scratch;
        core::LogCapture log;
        core::Engine engine;
        AnalyticsApp app({scratch.root(), c.configured, {}}, engine);
        Completion done{engine, {}};
        // The lambda refers to `done` instead of passing it by value, because a copied functor
        // would record the status in the copy and leave this one empty.
        AnalyticsApp::checkAndFixDependenciesAsync(engine, [&done](DependencyStatus s) { done(s); });
        EXPECT_FALSE(done.status.has_value());
        // The answer is the one task waiting in the queue, and draining runs it on this thread.
        EXPECT_EQ(engine.mainThread().drain(), 1);
        EXPECT_EQ(done.status, c.configured);
        EXPECT_EQ(app.started(), c.starts);
        EXPECT_EQ(log.contains(core::LogLevel::Error, "UnavailableMissing"), !c.starts);

        // The event and the exception are raised in both cases. With UnavailableMissing neither
        // text may turn up in the files, since nothing asked for the default instance.
        sdk::Analytics::of(engine).logEvent("menu_open");
        core::ScriptGuard::run("adInitialize", "adInitialize", "update",
                               [] { throw std::runtime_error("test exception please ignore"); });
        const std::string events = scratch.read("events.jsonl");
        const std::string crashes = scratch.read("crashes.jsonl");
        EXPECT_EQ(events.find("\"name\":\"menu_open\"") != std::string::npos, c.starts) << events;
        EXPECT_EQ(crashes.find("test exception please ignore") != std::string::npos, c.starts) << crashes;
    }
}

TEST(AnalyticsAppTest, GoingAwayPutsTheLoggingServiceBackAndUnhooksTheGuard) {
    sdk_test::SdkScratch scratch;
    core::LogCapture log;
    core::Engine engine;
    {
        // The inner scope ends the app's life before the engine's, so the checks after it see what
        // the destructor left behind.
        AnalyticsApp app({scratch.root(), DependencyStatus::Available, {}}, engine);
        EXPECT_EQ(&AnalyticsApp::defaultInstance(engine), &app);
        EXPECT_EQ(&AnalyticsApp::defaultInstance(engine), &app);  // started once
        EXPECT_EQ(&sdk::Analytics::of(engine), app.analytics());
        EXPECT_EQ(sdk::CrashReporter::installed(), app.crashes());
        // Five throws with the same object, script, call and message count as one repeated report,
        // so the total reaches the file as a count of 5.
        for (int i = 0; i < 5; ++i) {
            core::ScriptGuard::run("adInitialize", "adInitialize", "update",
                                   [] { throw std::runtime_error("test exception please ignore"); });
        }
    }
    EXPECT_EQ(engine.service<AnalyticsApp>(), nullptr);
    EXPECT_EQ(sdk::CrashReporter::installed(), nullptr);
    EXPECT_NE(dynamic_cast<sdk::LoggingAnalytics*>(&sdk::Analytics::of(engine)), nullptr);
    // The held-back count was written on the way out.
    EXPECT_NE(scratch.read("crashes.jsonl").find("\"count\":5"), std::string::npos);
}

TEST(AnalyticsAppTest, AnEngineWithNoAppMadeChecksIntoAQueueNothingDrains) {
    core::LogCapture log;
    core::Engine programs;
    core::Engine bare;
    // The app is registered with `programs` only, and `bare` never gets one of its own from the
    // test.
    AnalyticsApp app({{}, DependencyStatus::Available, {}}, programs);
    int answers = 0;
    AnalyticsApp::checkAndFixDependenciesAsync(bare, [&answers](DependencyStatus) { ++answers; });
    // Neither queue holds a task: the check on `bare` does not answer there, nor does it stray to
    // the engine that has an app.
    EXPECT_EQ(bare.mainThread().drain(), 0);
    EXPECT_EQ(programs.mainThread().drain(), 0);
    EXPECT_EQ(answers, 0);
    // An engine without an app still gets an object from `of`. It is the same one on each call, is
    // not the other engine's app and has not been started.
    EXPECT_NE(&AnalyticsApp::of(bare), &app);
    EXPECT_EQ(&AnalyticsApp::of(bare), &AnalyticsApp::of(bare));
    EXPECT_FALSE(AnalyticsApp::of(bare).started());
}

TEST(AnalyticsAppTest, EachEngineStartsItsOwnAppAndItsEventsGoToIt) {
    sdk_test::SdkScratch first;
    sdk_test::SdkScratch second;
    core::LogCapture log;
    core::Engine one;
    core::Engine two;
    AnalyticsApp appOne({first.root(), DependencyStatus::Available, {}}, one);
    AnalyticsApp appTwo({second.root(), DependencyStatus::Available, {}}, two);
    // Both services have to be started before the events below, or neither file would receive
    // anything.
    EXPECT_EQ(&AnalyticsApp::defaultInstance(one), &appOne);
    EXPECT_EQ(&AnalyticsApp::defaultInstance(two), &appTwo);
    sdk::Analytics::of(one).logEvent("GameStart");
    sdk::Analytics::of(two).logEvent("LevelFail");
    // Each file is searched for its own event and for the other engine's, so an event sent to both
    // apps would fail as well as one sent to the wrong app.
    EXPECT_NE(first.read("events.jsonl").find("\"name\":\"GameStart\""), std::string::npos);
    EXPECT_EQ(first.read("events.jsonl").find("LevelFail"), std::string::npos);
    EXPECT_NE(second.read("events.jsonl").find("\"name\":\"LevelFail\""), std::string::npos);
    EXPECT_EQ(second.read("events.jsonl").find("GameStart"), std::string::npos);
}

TEST(AnalyticsAppTest, EveryStatusHasItsOwnName) {
    const DependencyStatus all[] = {DependencyStatus::Available,
                                    DependencyStatus::UnavailableDisabled,
                                    DependencyStatus::UnavailableInvalid,
                                    DependencyStatus::UnavailableMissing,
                                    DependencyStatus::UnavailablePermission,
                                    DependencyStatus::UnavailableUpdating,
                                    DependencyStatus::UnavailableOther};
    // A set drops duplicates, so its size matches the seven statuses only if no two share a name.
    std::set<std::string> names;
    for (auto s : all) names.insert(std::string(sdk::dependencyStatusName(s)));
    EXPECT_EQ(names.size(), std::size(all));
    EXPECT_EQ(sdk::dependencyStatusName(DependencyStatus::Available), "Available");
}

}  // namespace
