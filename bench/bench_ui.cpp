#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A menu-sized canvas of 500 elements: rows of panels, each holding a button with a label.
void buildCanvas(core::Engine& engine, int elements) {
    core::GameObject& canvas = engine.createObject("Canvas");
    canvas.addComponent<ui::Canvas>();
    canvas.addComponent<ui::RectTransform>().stretch();
    core::GameObject* row = nullptr;
    for (int i = 0; i < elements; ++i) {
        if (i % 10 == 0) {
            row = &engine.createObject("Row" + std::to_string(i), &canvas);
            row->addComponent<ui::RectTransform>().place({0, 0}, {0, 20.0f * static_cast<float>(i / 10)}, {1920, 20});
            row->addComponent<ui::Image>();
            continue;
        }
        core::GameObject& b = engine.createObject("Button" + std::to_string(i), row);
        b.addComponent<ui::RectTransform>().place({0, 0}, {190.0f * static_cast<float>(i % 10), 0}, {180, 20});
        b.addComponent<ui::Image>().cornerRadius = 4;
        b.addComponent<ui::Button>();
        ui::Text& t = b.addComponent<ui::Text>();
        t.text = "Item";
    }
}

void BM_Layout(benchmark::State& state) {
    core::Engine engine;
    ui::UiSystem ui(engine);
    buildCanvas(engine, static_cast<int>(state.range(0)));
    for (auto _ : state) ui.layoutNow();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Layout)->Arg(500);

// Taps spread over the window, most of them landing on a button.
void BM_HitTest(benchmark::State& state) {
    core::Engine engine;
    ui::UiSystem ui(engine);
    buildCanvas(engine, static_cast<int>(state.range(0)));
    ui.layoutNow();
    int i = 0;
    for (auto _ : state) {
        const glm::vec2 p{static_cast<float>((i * 37) % 1280), static_cast<float>((i * 13) % 720)};
        benchmark::DoNotOptimize(ui.hitTest(p));
        ++i;
    }
}
BENCHMARK(BM_HitTest)->Arg(500);

}  // namespace

BENCHMARK_MAIN();
