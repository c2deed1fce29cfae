// What the sounds made in code cost the audio side: one block of the mix with N synth voices
// (each rendered into the scratch buffer, then added in with its gain ramp), and one block of
// the null device's frame with the recorder writing it to a WAV.
#include "platform/audio/MixRecorder.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/Synth.h"
#include "platform/audio/SynthSource.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/GameObject.h"
#include "platform/core/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A saw from a phase counter: nearly free, so the figures are the mixer's own cost.
class Saw : public audio::Synth {
public:
    explicit Saw(float hz) : hz_(hz) {}
    void prepare(int sampleRate) override { step_ = hz_ / static_cast<float>(sampleRate); }
    bool render(float* out, std::size_t frames) override {
        for (std::size_t i = 0; i < frames; ++i) {
            out[i] = 0.4f * phase_ - 0.2f;
            phase_ += step_;
            if (phase_ >= 1.0f) phase_ -= 1.0f;
        }
        return true;
    }

private:
    float hz_;
    float step_ = 0.0f;
    float phase_ = 0.0f;
};

void BM_MixSynthVoices(benchmark::State& state) {
    core::LogCapture log;
    core::Engine engine;
    core::FrameLoop loop{engine};
    audio::NullAudioDevice device{48000, 2};
    audio::Mixer mixer{device};
    engine.addSystem(mixer);
    for (int i = 0; i < state.range(0); ++i) {
        auto& s = engine.createObject("Car").addComponent<audio::SynthSource>();
        s.spatial = false;
        s.setPan(i % 2 ? 0.5f : -0.5f);
        s.setSynth(std::make_shared<Saw>(110.0f + 30.0f * static_cast<float>(i)));
        s.play();
    }
    loop.runFrames(1);  // hands the voices over
    std::vector<float> out(audio::Mixer::kBlockFrames * 2);
    for (auto _ : state) {
        mixer.mix(out.data(), audio::Mixer::kBlockFrames);
        benchmark::DoNotOptimize(out.data());
        // The tap is read once a frame in the game; here it would fill up.
        while (mixer.tap().size() > 0) mixer.tap().pop(out.data(), out.size());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(audio::Mixer::kBlockFrames));
    engine.removeSystem(mixer);
}
BENCHMARK(BM_MixSynthVoices)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

// A 60 fps frame of the null device (800 frames), with or without the recording.
void BM_FrameRecorded(benchmark::State& state) {
    core::LogCapture log;
    testing_support::TempFolder folder;
    core::Engine engine;
    core::FrameLoop loop{engine};
    audio::NullAudioDevice device{48000, 2};
    std::unique_ptr<audio::MixRecorder> recorder;
    if (state.range(0)) {
        std::string error;
        recorder = audio::MixRecorder::create(folder.path() / "mix.wav", 48000, 2, error);
        if (!recorder) state.SkipWithError(error.c_str());
    }
    audio::Mixer mixer{device, audio::Mixer::kAheadSeconds, std::move(recorder)};
    engine.addSystem(mixer);
    auto& s = engine.createObject("Car").addComponent<audio::SynthSource>();
    s.setSynth(std::make_shared<Saw>(220.0f));
    s.play();
    for (auto _ : state) {
        loop.runFrames(1);
        while (mixer.tap().size() > 0) {
            float sink[4096];
            mixer.tap().pop(sink, 4096);
        }
    }
    engine.removeSystem(mixer);
}
BENCHMARK(BM_FrameRecorded)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
