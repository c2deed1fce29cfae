#include "app/AutopilotRun.h"
#include "app/FrameRenderer.h"
#include "game/SharedStateSnapshot.h"
#include "scenes/SceneTable.h"

#include "platform/core/Engine.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/storage/PrefsStore.h"
#include "platform/render/GlContext.h"
#include "platform/render/Gl.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiSystem.h"
#include "scenes/ShowcaseScene.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// The showcase scene in an engine with its UI laid out for 1280 x 720.
struct ShowcaseWorld {
    core::Engine engine;
    ui::UiSystem ui{engine};

    ShowcaseWorld() {
        ui.setScreenSize(kWidth, kHeight);
        engine.addSystem(ui);
        engine.scenes().registerScene(0, "Showcase", buildShowcaseScene);
        engine.scenes().loadNow(0);
        core::FrameLoop(engine).runFrames(3);
    }
    ~ShowcaseWorld() { engine.removeSystem(ui); }
};

std::unique_ptr<render::GlContext> offscreenContext() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    render::GlContext::Options options;
    options.width = kWidth;
    options.height = kHeight;
    options.visible = false;
    options.vsync = false;
    options.samples = 0;  // as the game makes it: the renderer multisamples by quality
    return render::GlContext::create(options);
}

// One rendered frame at 1280 x 720 offscreen: the engine's frame, then the renderer, then
// glFinish so the GPU's work is inside the timing.
void BM_ShowcaseRenderedFrame(benchmark::State& state) {
    auto gl = offscreenContext();
    if (!gl) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    {
        ShowcaseWorld world;
        render::Renderer renderer;
        const glm::ivec2 size = gl->drawableSize();
        renderer.render(world.engine, size);  // warms the caches: meshes, textures, glyphs
        glFinish();
        for (auto _ : state) {
            world.engine.frame(core::FrameLoop::kFrameSeconds);
            renderer.render(world.engine, size);
            glFinish();
        }
    }
}
// Real time: the GL driver works on its own threads.
BENCHMARK(BM_ShowcaseRenderedFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same scene stepped headless, with no renderer: the engine's frame alone.
void BM_ShowcaseHeadlessFrame(benchmark::State& state) {
    ShowcaseWorld world;
    for (auto _ : state) world.engine.frame(core::FrameLoop::kFrameSeconds);
}
BENCHMARK(BM_ShowcaseHeadlessFrame)->Unit(benchmark::kMicrosecond);

// A gameplay frame as a player sees it: desert level 10 with the real scene, physics and UI, the
// driver bot at the wheel, drawn at 1280 x 720 at each quality and finished (as --bench-render
// does). One iteration is one whole frame; fps is the frames per second of real time.
// The table's first row is this as it runs; the second is LP_NUM_THREADS=2 (llvmpipe drawing
// on two threads, like a small laptop): LP_NUM_THREADS=2 ./bench_render --benchmark_filter=Gameplay
void BM_GameplayRenderedFrame(benchmark::State& state, render::RenderQuality::Level quality) {
    core::Log::setStderrEnabled(false);
    auto gl = offscreenContext();
    if (!gl) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    auto prefs = storage::PrefsStore::openInMemory();
    {
        const SharedStateSnapshot shared{SharedState{}};
        core::Engine engine;
        engine.provide<storage::PrefsStore>(*prefs);
        ui::UiSystem ui(engine);
        physics::PhysicsWorld physics(engine);
        ui.setScreenSize(kWidth, kHeight);
        engine.addSystem(ui);
        engine.addSystem(physics);
        registerScenes(engine.scenes());
        render::Renderer renderer;
        renderer.setQuality(quality);
        FrameRenderer frames(*gl, renderer, FrameRenderer::Present::SwapAndFinish);
        engine.addSystem(frames);
        core::FrameLoop loop(engine);
        AutopilotRun run(engine, loop, *prefs);
        // Each frame of driving is one iteration; a level that ends first starts again.
        bool done = false;
        const auto stop = [&] { return done = done || !state.KeepRunning(); };
        while (!done) {
            const AutopilotRun::Outcome outcome = run.play({"desert", 10, 0}, 900.0, stop);
            if (!outcome.played()) {
                state.SkipWithError(("the level could not be driven: " + outcome.outcome).c_str());
                break;
            }
        }
        state.counters["fps"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        engine.removeSystem(frames);
        engine.removeSystem(physics);
        engine.removeSystem(ui);
    }
}
BENCHMARK_CAPTURE(BM_GameplayRenderedFrame, low, render::RenderQuality::Level::Low)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_GameplayRenderedFrame, medium, render::RenderQuality::Level::Medium)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_GameplayRenderedFrame, high, render::RenderQuality::Level::High)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
