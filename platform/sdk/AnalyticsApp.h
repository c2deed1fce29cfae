#pragma once

#include "platform/sdk/DependencyStatus.h"
#include "platform/sdk/FileAnalytics.h"
#include "platform/sdk/FileCrashReporter.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

namespace core {
class MainThreadQueue;
}

namespace sdk {

// The analytics and crash-reporting service: a dependency check, then the default instance,
// which starts FileAnalytics (events.jsonl) and FileCrashReporter (crashes.jsonl, hooked to
// the engine's error guard) in the data folder.
//
// The check is simulated and deterministic: it answers the configured status. Its completion
// is posted to the main-thread queue and so runs at the top of the next frame, on the main
// thread; no thread of its own, nothing to join. Main thread only.
//
// The program makes one and it is current while it lives; when it goes it flushes the crash
// reporter, unhooks it from the guard and puts the logging analytics back.
class AnalyticsApp {
public:
    static constexpr std::string_view kTag = "ANALYTICS";

    struct Setup {
        std::filesystem::path folder;  // empty: nothing is written, events only reach the log
        DependencyStatus dependencies = DependencyStatus::Available;
        FileCrashReporter::Options crashes;
    };

    AnalyticsApp(Setup setup, core::MainThreadQueue& queue);
    ~AnalyticsApp();
    AnalyticsApp(const AnalyticsApp&) = delete;
    AnalyticsApp& operator=(const AnalyticsApp&) = delete;

    // Check the current app's dependencies; `done` gets the status at the next queue drain.
    // With no app made, the check answers UnavailableOther the same way, through a queue of
    // its own that nothing drains: the callback then never runs.
    static void checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
    // The current app, started on the first call: analytics becomes the current service and
    // the crash reporter is installed. With no app made, one that writes nothing.
    static AnalyticsApp& defaultInstance();
    static AnalyticsApp* current();

    void checkDependencies(std::function<void(DependencyStatus)> done);
    void start();
    bool started() const { return analytics_ != nullptr; }
    // Null until started.
    FileAnalytics* analytics() { return analytics_.get(); }
    FileCrashReporter* crashes() { return crashes_.get(); }

private:
    Setup setup_;
    core::MainThreadQueue& queue_;
    std::unique_ptr<FileAnalytics> analytics_;
    std::unique_ptr<FileCrashReporter> crashes_;
};

}  // namespace sdk
