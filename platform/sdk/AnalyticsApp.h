#pragma once

#include "platform/sdk/DependencyStatus.h"
#include "platform/sdk/FileAnalytics.h"
#include "platform/sdk/FileCrashReporter.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

namespace core {
class Engine;
class MainThreadQueue;
}  // namespace core

namespace sdk {

// The analytics and crash-reporting service: a dependency check, then the default instance,
// which starts FileAnalytics (events.jsonl) and FileCrashReporter (crashes.jsonl, hooked to
// the engine's error guard) in the data folder.
//
// The check is simulated and deterministic: it answers the configured status. Its completion
// is posted to the main-thread queue and so runs at the top of the next frame, on the main
// thread; no thread of its own, nothing to join. Main thread only.
//
// The program makes one and it is provided to its engine while it lives; when it goes it
// flushes the crash reporter, unhooks it from the guard and withdraws its analytics, so the
// engine's logging analytics answer again.
class AnalyticsApp {
public:
    static constexpr std::string_view kTag = "ANALYTICS";

    struct Setup {
        std::filesystem::path folder;  // empty: nothing is written, events only reach the log
        DependencyStatus dependencies = DependencyStatus::Available;
        FileCrashReporter::Options crashes;
    };

    // Provided to `engine`; checks answer at the drain of the engine's main-thread queue.
    AnalyticsApp(Setup setup, core::Engine& engine);
    // The engine's default when nobody made one: it writes nothing, and its checks answer
    // UnavailableOther through a queue of its own that nothing drains, so they never arrive.
    explicit AnalyticsApp(core::Engine& engine);
    ~AnalyticsApp();
    AnalyticsApp(const AnalyticsApp&) = delete;
    AnalyticsApp& operator=(const AnalyticsApp&) = delete;

    // The app provided to the engine, or else the engine's own default above.
    static AnalyticsApp& of(core::Engine& engine);
    // Check that app's dependencies; `done` gets the status at the next queue drain.
    static void checkAndFixDependenciesAsync(core::Engine& engine, std::function<void(DependencyStatus)> done);
    // That app, started on the first call: its analytics are provided to the engine and the
    // crash reporter is installed.
    static AnalyticsApp& defaultInstance(core::Engine& engine);

    void checkDependencies(std::function<void(DependencyStatus)> done);
    void start();
    bool started() const { return analytics_ != nullptr; }
    // Null until started.
    FileAnalytics* analytics() { return analytics_.get(); }
    FileCrashReporter* crashes() { return crashes_.get(); }

private:
    Setup setup_;
    core::Engine& engine_;
    std::unique_ptr<core::MainThreadQueue> ownQueue_;  // the default's, never drained
    core::MainThreadQueue& queue_;
    std::unique_ptr<FileAnalytics> analytics_;
    std::unique_ptr<FileCrashReporter> crashes_;
};

}  // namespace sdk
