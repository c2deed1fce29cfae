// The car's synths rendering one mixer block each, as the audio side asks for them:
// ./build/bench/bench_car_sounds (pin with taskset -c N for a one-core figure).
#include "platform/audio/Mixer.h"
#include "sound/CueDesign.h"
#include "sound/CueSynth.h"
#include "sound/EngineSynth.h"
#include "sound/RumbleSynth.h"
#include "sound/SquealSynth.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kRate = 48000;

template <class S>
void renderBlocks(benchmark::State& state, S& synth) {
    synth.prepare(kRate);
    std::vector<float> block(audio::Mixer::kBlockFrames);
    for (auto _ : state) {
        synth.render(block.data(), block.size());
        benchmark::DoNotOptimize(block.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(block.size()));
}

void BM_EngineNote(benchmark::State& state) {
    EngineSynth synth;
    synth.setFiringHz(150.0f);
    synth.setLoad(0.7f);
    renderBlocks(state, synth);
}
BENCHMARK(BM_EngineNote);

// Arg 1: squealing; 0: silent (not drifting).
void BM_Squeal(benchmark::State& state) {
    SquealSynth synth;
    synth.setLevel(static_cast<float>(state.range(0)));
    synth.setPitchHz(900.0f);
    renderBlocks(state, synth);
}
BENCHMARK(BM_Squeal)->Arg(1)->Arg(0);

void BM_Rumble(benchmark::State& state) {
    RumbleSynth synth;
    synth.setLevel(static_cast<float>(state.range(0)));
    renderBlocks(state, synth);
}
BENCHMARK(BM_Rumble)->Arg(1)->Arg(0);

// The longest cue, its first block (all six notes sounding soon after).
void BM_FinishCue(benchmark::State& state) {
    CueSynth synth(CueDesign::of(Cue::Finish));
    synth.prepare(kRate);
    std::vector<float> block(audio::Mixer::kBlockFrames);
    for (auto _ : state) {
        state.PauseTiming();
        CueSynth fresh(CueDesign::of(Cue::Finish));
        fresh.prepare(kRate);
        for (int i = 0; i < 20; ++i) fresh.render(block.data(), block.size());  // into the chord
        state.ResumeTiming();
        fresh.render(block.data(), block.size());
        benchmark::DoNotOptimize(block.data());
    }
}
BENCHMARK(BM_FinishCue);

}  // namespace

BENCHMARK_MAIN();
