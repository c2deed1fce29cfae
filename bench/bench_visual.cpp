#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/OutputSpectrum.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "visual/SpectrumsManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

// One frame of the bars: 65 bars over 4096 bins, the spectrum read included. Each iteration
// is a render turn, so the read drains the tap and transforms again as in the game.
static void BM_SpectrumsManagerFrame(benchmark::State& state) {
    core::Engine engine;
    audio::NullAudioDevice device{48000, 2};
    audio::Mixer mixer{device};
    engine.addSystem(mixer);
    auto& tmpl = engine.createObject("Template");
    tmpl.addComponent<ui::Image>();
    tmpl.setActive(false);
    auto& parent = engine.createObject("Spectrum");
    auto& object = engine.createObject("Visualizer");
    auto& manager = object.addComponent<SpectrumsManager>();
    manager.audioSource = object.addComponent<audio::AudioSource>();
    manager.specturmTemplate = tmpl;
    manager.spectrumParent = parent;
    manager.window = audio::Window::Hann;
    engine.frame(1.0 / 60.0);

    // A frame's worth of a 440 Hz tone goes into the tap before each step.
    std::vector<float> block(800 * 2);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] =
            0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 440.0 * static_cast<double>(i / 2) / 48000.0));
    engine.removeSystem(mixer);
    for (auto _ : state) {
        state.PauseTiming();
        mixer.render(engine);
        mixer.tap().push(block.data(), block.size());
        state.ResumeTiming();
        engine.frame(1.0 / 60.0);
        benchmark::DoNotOptimize(manager.samples.data());
    }
}
BENCHMARK(BM_SpectrumsManagerFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
