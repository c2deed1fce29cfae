#include "platform/audio/Mixer.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Gl.h"
#include "platform/render/GlContext.h"
#include "platform/render/Renderer.h"
#include "platform/sdk/SimulatedServices.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PrefsStore.h"
#include "platform/ui/UiSystem.h"
#include "scenes/SceneTable.h"
#include "tests/support/TempFolder.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// The program's pieces at 1280 x 720 with the start-up scene shown, as just before the menu.
struct Game {
    std::unique_ptr<storage::PrefsStore> prefs = storage::PrefsStore::openInMemory();
    storage::DataFolder folder;
    core::Engine engine;
    physics::PhysicsWorld world{engine};
    ui::UiSystem ui{engine};
    sdk::SimulatedServices services{engine};
    audio::NullAudioDevice device;
    audio::Mixer mixer{device};

    explicit Game(const fs::path& data) : folder(data) {
        engine.provide<storage::PrefsStore>(*prefs);
        engine.provide<storage::DataFolder>(folder);
        engine.addSystem(world);
        engine.addSystem(ui);
        engine.addSystem(mixer);
        ui.setScreenSize(1280, 720);
        registerScenes(engine.scenes());
        engine.scenes().loadNow(0);
        core::FrameLoop(engine).runFrames(2);
    }
    ~Game() {
        engine.scenes().unloadAll();
        engine.removeSystem(mixer);
        engine.removeSystem(ui);
        engine.removeSystem(world);
        engine.withdraw<storage::PrefsStore>(*prefs);
    }
};

// The frame that builds the menu and draws it for the first time (its pictures uploaded),
// offscreen with glFinish inside the timing. Arg 1: the start-up scene runs its course at 60
// frames a second, each drawn, as in a window, and hands over to the menu itself (that frame and the
// next one are timed); arg 0: the menu is
// loaded two frames after start-up, before anything could be got ready meanwhile. Only the
// first build in a process meets the pictures for the first time, as a fresh start does: run
// one arg per process (--benchmark_filter=/0 or /1); that figure is printed and kept in
// first_build_ms, and later iterations show a build with every picture at hand.
void BM_MenuBuildFrame(benchmark::State& state) {
    static double firstMs = -1.0;
    const bool paced = state.range(0) != 0;
    core::Log::setStderrEnabled(false);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    render::GlContext::Options options;
    options.width = 1280;
    options.height = 720;
    options.visible = false;
    options.vsync = false;
    auto gl = render::GlContext::create(options);
    if (!gl) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    const testing_support::TempFolder temp("kestrova-bench-menu");
    const fs::path data = temp.path();
    render::Renderer renderer;
    const glm::ivec2 size = gl->drawableSize();
    for (auto _ : state) {
        auto game = std::make_unique<Game>(data);
        core::SceneManager& scenes = game->engine.scenes();
        double handOverMs = 0;
        if (paced) {
            // The frame that hands over (the scene changes at its end) is the first part.
            const auto frame = std::chrono::microseconds(16667);
            renderer.render(game->engine, size);
            glFinish();
            for (int i = 0; i < 600 && scenes.activeIndex() != 1; ++i) {
                const auto start = Clock::now();
                game->engine.frame(core::FrameLoop::kFrameSeconds);
                handOverMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                if (scenes.activeIndex() == 1) break;
                renderer.render(game->engine, size);
                glFinish();
                std::this_thread::sleep_until(start + frame);
            }
        } else {
            const auto start = Clock::now();
            scenes.loadNow(1);
            handOverMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        }
        if (scenes.activeIndex() != 1) state.SkipWithError("the menu never loaded");
        const auto t0 = Clock::now();
        game->engine.frame(core::FrameLoop::kFrameSeconds);
        const auto t1 = Clock::now();
        renderer.render(game->engine, size);
        glFinish();
        const auto t2 = Clock::now();
        const double buildMs = handOverMs + std::chrono::duration<double, std::milli>(t1 - t0).count();
        const double ms = buildMs + std::chrono::duration<double, std::milli>(t2 - t1).count();
        state.SetIterationTime(ms / 1000.0);
        if (firstMs < 0) {
            firstMs = ms;
            std::printf("first menu build frame: %.1f ms (build %.1f ms, first draw %.1f ms)\n", ms, buildMs,
                        ms - buildMs);
        }
        game.reset();
    }
    state.counters["first_build_ms"] = firstMs;
}
BENCHMARK(BM_MenuBuildFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
