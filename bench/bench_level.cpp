#include "app/AutopilotRun.h"
#include "game/SharedState.h"
#include "scenes/SceneTable.h"

#include "platform/core/Engine.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/storage/PrefsStore.h"
#include "platform/ui/UiSystem.h"

#include <benchmark/benchmark.h>

namespace {

// A whole level played headless by the driver bot with the real scene, physics and rules:
// how many seconds of game time one real second simulates.
void BM_HeadlessLevelRun(benchmark::State& state, const char* environment, int level) {
    core::Log::setStderrEnabled(false);
    auto prefs = storage::PrefsStore::openInMemory();
    storage::PrefsStore::setCurrent(prefs.get());
    double gameSeconds = 0;
    for (auto _ : state) {
        SharedState::resetForTests();
        core::Engine engine;
        ui::UiSystem ui(engine);
        physics::PhysicsWorld physics(engine);
        engine.addSystem(ui);
        engine.addSystem(physics);
        registerScenes(engine.scenes());
        core::FrameLoop loop(engine);
        AutopilotRun run(engine, loop, *prefs);
        const AutopilotRun::Outcome outcome = run.play({environment, level, 0});
        if (!outcome.completed()) state.SkipWithError(("the bot did not complete: " + outcome.outcome).c_str());
        gameSeconds += outcome.gameSeconds;
    }
    state.counters["game_s_per_real_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    storage::PrefsStore::setCurrent(nullptr);
}
BENCHMARK_CAPTURE(BM_HeadlessLevelRun, snow1, "snow", 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_HeadlessLevelRun, desert10, "desert", 10)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
