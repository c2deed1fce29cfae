#include "platform/core/Engine.h"
#include "platform/core/FrameLoop.h"
#include "platform/render/GlContext.h"
#include "platform/render/Gl.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiSystem.h"
#include "scenes/ShowcaseScene.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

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

// One rendered frame at 1280 x 720 offscreen: the engine's frame, then the renderer, then
// glFinish so the GPU's work is inside the timing.
void BM_ShowcaseRenderedFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    render::GlContext::Options options;
    options.width = kWidth;
    options.height = kHeight;
    options.visible = false;
    options.vsync = false;
    auto gl = render::GlContext::create(options);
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

}  // namespace

BENCHMARK_MAIN();
