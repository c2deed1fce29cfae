#include "tests/sdk/SdkScratch.h"

#include "platform/core/LogCapture.h"
#include "platform/core/MainThreadQueue.h"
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
    std::optional<DependencyStatus> status;
    void operator()(DependencyStatus s) {
        status = s;
        if (s == DependencyStatus::Available) {
            AnalyticsApp::defaultInstance();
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
        core::MainThreadQueue queue;
        AnalyticsApp app({scratch.root(), c.configured, {}}, queue);
        Completion done;
        AnalyticsApp::checkAndFixDependenciesAsync([&done](DependencyStatus s) { done(s); });
        EXPECT_FALSE(done.status.has_value());
        EXPECT_EQ(queue.drain(), 1);
        EXPECT_EQ(done.status, c.configured);
        EXPECT_EQ(app.started(), c.starts);
        EXPECT_EQ(log.contains(core::LogLevel::Error, "UnavailableMissing"), !c.starts);

        sdk::Analytics::current().logEvent("menu_open");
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
    core::MainThreadQueue queue;
    {
        AnalyticsApp app({scratch.root(), DependencyStatus::Available, {}}, queue);
        EXPECT_EQ(&AnalyticsApp::defaultInstance(), &app);
        EXPECT_EQ(&AnalyticsApp::defaultInstance(), &app);  // started once
        EXPECT_EQ(&sdk::Analytics::current(), app.analytics());
        EXPECT_EQ(sdk::CrashReporter::installed(), app.crashes());
        for (int i = 0; i < 5; ++i) {
            core::ScriptGuard::run("adInitialize", "adInitialize", "update",
                                   [] { throw std::runtime_error("test exception please ignore"); });
        }
    }
    EXPECT_EQ(AnalyticsApp::current(), nullptr);
    EXPECT_EQ(sdk::CrashReporter::installed(), nullptr);
    EXPECT_NE(dynamic_cast<sdk::LoggingAnalytics*>(&sdk::Analytics::current()), nullptr);
    // The held-back count was written on the way out.
    EXPECT_NE(scratch.read("crashes.jsonl").find("\"count\":5"), std::string::npos);
}

TEST(AnalyticsAppTest, EveryStatusHasItsOwnName) {
    const DependencyStatus all[] = {DependencyStatus::Available,           DependencyStatus::UnavailableDisabled,
                                    DependencyStatus::UnavailableInvalid,  DependencyStatus::UnavailableMissing,
                                    DependencyStatus::UnavailablePermission, DependencyStatus::UnavailableUpdating,
                                    DependencyStatus::UnavailableOther};
    std::set<std::string> names;
    for (auto s : all) names.insert(std::string(sdk::dependencyStatusName(s)));
    EXPECT_EQ(names.size(), std::size(all));
    EXPECT_EQ(sdk::dependencyStatusName(DependencyStatus::Available), "Available");
}

}  // namespace
