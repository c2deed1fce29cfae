#include "platform/sdk/AnalyticsApp.h"

#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/sdk/Analytics.h"

#include <utility>

namespace sdk {

namespace {
AnalyticsApp* g_current = nullptr;

AnalyticsApp& fallback() {
    // Made after the guard's and the log's statics, so it goes before them at exit.
    static core::MainThreadQueue queue;
    static AnalyticsApp app(AnalyticsApp::Setup{{}, DependencyStatus::UnavailableOther, {}}, queue);
    return app;
}
}  // namespace

AnalyticsApp::AnalyticsApp(Setup setup, core::MainThreadQueue& queue) : setup_(std::move(setup)), queue_(queue) {
    g_current = this;
}

AnalyticsApp::~AnalyticsApp() {
    if (g_current == this) g_current = nullptr;
    if (analytics_ && &Analytics::current() == analytics_.get()) Analytics::setCurrent(nullptr);
    // The reporter unhooks itself and writes its held-back counts as it goes.
    crashes_.reset();
    analytics_.reset();
}

AnalyticsApp* AnalyticsApp::current() { return g_current; }

void AnalyticsApp::checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    (g_current ? *g_current : fallback()).checkDependencies(std::move(done));
}

AnalyticsApp& AnalyticsApp::defaultInstance() {
    AnalyticsApp& app = g_current ? *g_current : fallback();
    app.start();
    return app;
}

void AnalyticsApp::checkDependencies(std::function<void(DependencyStatus)> done) {
    const DependencyStatus status = setup_.dependencies;
    queue_.post([done = std::move(done), status] {
        if (done) done(status);
    });
}

void AnalyticsApp::start() {
    if (started()) return;
    analytics_ = std::make_unique<FileAnalytics>(setup_.folder);
    crashes_ = std::make_unique<FileCrashReporter>(setup_.folder, setup_.crashes);
    Analytics::setCurrent(analytics_.get());
    CrashReporter::install(crashes_.get());
    core::Log::info(kTag, "analytics and crash reporting started" +
                              (setup_.folder.empty() ? std::string(" (nothing is kept)")
                                                     : " in " + setup_.folder.string()));
}

}  // namespace sdk
