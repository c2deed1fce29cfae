/*
 * Times the engine core without a window: stepping scripts in a frame, calling them by name, and
 * cloning and destroying a small subtree. Each benchmark builds its own engine and objects before
 * its timed loop, so set-up is not measured. Spinner is the script they all share.
 */
#include "platform/core/Engine.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/ScriptOf.h"

#include <benchmark/benchmark.h>

namespace {

class Spinner : public core::ScriptOf<Spinner> {
public:
    static constexpr std::string_view kClassName = "Spinner";
    // BM_ScheduledCalls invokes this by the string "tick", so the two names must change together.
    static void bind(core::Bindings& b) { b.add("tick", &Spinner::tick); }
    float angle = 0.0f;
    void tick() { angle = 0.0f; }

protected:
    void onUpdate() override { angle += static_cast<float>(time().delta()); }
};

// One headless frame with N stepping scripts in a tree of objects.
void BM_FrameWithScripts(benchmark::State& state) {
    core::Engine engine;
    const auto count = static_cast<int>(state.range(0));
    core::GameObject* parent = nullptr;
    for (int i = 0; i < count; ++i) {
        // Every eighth object is a root and parents the next seven: 0 holds 1 to 7, 8 holds 9 to
        // 15.
        core::GameObject& o = engine.createObject("o" + std::to_string(i), i % 8 == 0 ? nullptr : parent);
        if (i % 8 == 0) parent = &o;
        o.addComponent<Spinner>();
    }
    for (auto _ : state) engine.frame(core::FrameLoop::kFrameSeconds);
    state.SetItemsProcessed(state.iterations() * count);
}
// Arg 0 gives the cost of a frame with no scripts, to subtract from the others.
BENCHMARK(BM_FrameWithScripts)->Arg(0)->Arg(100)->Arg(1000)->Arg(10000);

// Scheduled calls and deferred tasks kept busy: 100 calls re-armed every frame.
void BM_ScheduledCalls(benchmark::State& state) {
    core::Engine engine;
    std::vector<Spinner*> spinners;
    for (int i = 0; i < 100; ++i) spinners.push_back(&engine.createObject("s").addComponent<Spinner>());
    for (auto _ : state) {
        for (Spinner* s : spinners) s->invoke("tick", 0.0);
        engine.frame(core::FrameLoop::kFrameSeconds);
    }
}
BENCHMARK(BM_ScheduledCalls);

void BM_CloneRow(benchmark::State& state) {
    core::Engine engine;
    core::GameObject& list = engine.createObject("List");
    core::GameObject& row = engine.createObject("Item", &list);
    for (int i = 0; i < 6; ++i) engine.createObject("part", &row).addComponent<Spinner>();
    for (auto _ : state) {
        core::GameObject& copy = engine.clone(row, &list);
        engine.destroy(copy);
        // No frame runs in this loop, so the queue is drained by hand; the time covers both clone
        // and removal.
        engine.processDestroyQueue();
    }
}
BENCHMARK(BM_CloneRow);

}  // namespace

BENCHMARK_MAIN();
