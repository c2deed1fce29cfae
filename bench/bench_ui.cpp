#include "platform/core/ComponentOf.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

namespace {

// Stands for the parts of world objects (meshes, bodies) that the UI has no business with.
class Prop : public core::ComponentOf<Prop> {
public:
    static constexpr std::string_view kTypeName = "Prop";
};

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

// A frame of the menu with nothing changing.
void BM_Layout(benchmark::State& state) {
    core::Engine engine;
    ui::UiSystem ui(engine);
    buildCanvas(engine, static_cast<int>(state.range(0)));
    for (auto _ : state) ui.layoutNow();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Layout)->Arg(500);

// A frame of the menu where one label's text changes (a clock or a counter).
void BM_LayoutOneTextChanging(benchmark::State& state) {
    core::Engine engine;
    ui::UiSystem ui(engine);
    buildCanvas(engine, static_cast<int>(state.range(0)));
    ui::Text* label = engine.findByPath("Canvas/Row0/Button1")->getComponent<ui::Text>();
    int n = 0;
    for (auto _ : state) {
        label->text = "Item " + std::to_string(n++ % 100);
        ui.layoutNow();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LayoutOneTextChanging)->Arg(500);

// A frame of the menu where one button slides along (what an animation does).
void BM_LayoutOneElementMoving(benchmark::State& state) {
    core::Engine engine;
    ui::UiSystem ui(engine);
    buildCanvas(engine, static_cast<int>(state.range(0)));
    ui::RectTransform* rect = engine.findByPath("Canvas/Row0/Button1")->getComponent<ui::RectTransform>();
    int n = 0;
    for (auto _ : state) {
        rect->anchoredPosition.x = static_cast<float>(n++ % 100);
        ui.layoutNow();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LayoutOneElementMoving)->Arg(500);

// A level: a HUD of 50 elements beside thousands of world objects that hold no UI.
void BM_LayoutBesideWorld(benchmark::State& state) {
    core::Engine engine;
    ui::UiSystem ui(engine);
    buildCanvas(engine, 50);
    for (int i = 0; i < state.range(0); ++i) {
        core::GameObject& o = engine.createObject("Prop" + std::to_string(i));
        engine.createObject("Part", &o).addComponent<Prop>();
    }
    for (auto _ : state) ui.layoutNow();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LayoutBesideWorld)->Arg(2000);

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
