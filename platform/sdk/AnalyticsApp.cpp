/*
 * Brings analytics and crash reporting up on first use and takes them down together. The static
 * calls look the app up through the engine; defaultInstance() then runs start(), which builds both
 * writers on one folder, provides the analytics and hooks the reporter. Dependency answers travel
 * separately, through the queue. A non-null ownQueue_ also marks the engine's own default, which
 * neither provides nor withdraws itself.
 */
#include "platform/sdk/AnalyticsApp.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/sdk/Analytics.h"

#include <utility>

namespace sdk {

AnalyticsApp::AnalyticsApp(Setup setup, core::Engine& engine)
    : setup_(std::move(setup)), engine_(engine), queue_(engine.mainThread()) {
    engine_.provide<AnalyticsApp>(*this);
}

// queue_ is bound to the object ownQueue_ holds, which works only because ownQueue_ is declared,
// and so initialised, before it.
AnalyticsApp::AnalyticsApp(core::Engine& engine)
    : setup_{{}, DependencyStatus::UnavailableOther, {}},
      engine_(engine),
      ownQueue_(std::make_unique<core::MainThreadQueue>()),
      queue_(*ownQueue_) {}

AnalyticsApp::~AnalyticsApp() {
    // The engine's default goes with the engine's registry: there is nothing left to withdraw
    // from then.
    if (!ownQueue_) {
        engine_.withdraw<AnalyticsApp>(*this);
        // Must come before the reset below, while the object the engine was given still exists.
        if (analytics_) engine_.withdraw<Analytics>(*analytics_);
    }
    // The reporter unhooks itself and writes its held-back counts as it goes.
    crashes_.reset();
    analytics_.reset();
}

AnalyticsApp& AnalyticsApp::of(core::Engine& engine) {
    if (AnalyticsApp* provided = engine.service<AnalyticsApp>()) return *provided;
    return engine.fallback<AnalyticsApp>(engine);
}

void AnalyticsApp::checkAndFixDependenciesAsync(core::Engine& engine, std::function<void(DependencyStatus)> done) {
    of(engine).checkDependencies(std::move(done));
}

AnalyticsApp& AnalyticsApp::defaultInstance(core::Engine& engine) {
    AnalyticsApp& app = of(engine);
    app.start();
    return app;
}

void AnalyticsApp::checkDependencies(std::function<void(DependencyStatus)> done) {
    // Copied so that the posted job does not refer to this app, which may be gone when the queue
    // drains.
    const DependencyStatus status = setup_.dependencies;
    queue_.post([done = std::move(done), status] {
        if (done) done(status);
    });
}

void AnalyticsApp::start() {
    // A second call would replace both writers while the engine and the crash hook still refer to
    // the first pair.
    if (started()) return;
    analytics_ = std::make_unique<FileAnalytics>(setup_.folder);
    crashes_ = std::make_unique<FileCrashReporter>(setup_.folder, setup_.crashes);
    engine_.provide<Analytics>(*analytics_);
    CrashReporter::install(crashes_.get());
    core::Log::info(kTag,
                    "analytics and crash reporting started" +
                        (setup_.folder.empty() ? std::string(" (nothing is kept)") : " in " + setup_.folder.string()));
}

}  // namespace sdk
