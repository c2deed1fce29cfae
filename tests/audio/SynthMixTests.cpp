/*
 * Runs generated sounds through SynthSource and Mixer and checks what comes out, sample by sample
 * or as a level per channel. Most tests use the null device, where an engine step plays a fixed
 * number of frames, so render counts and positions in the output are exact. Mixed output collects
 * in a tap; played() empties it, and settled() first throws away the frame in which the gain
 * ramps. TestSynth can recompute its samples and counts its calls, which tells a paused, ended or
 * replaced synth from a silent one. The last test works the controls while SDL's audio thread
 * mixes.
 */
#include "platform/audio/AudioListener.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/OutputSpectrum.h"
#include "platform/audio/SdlAudioDevice.h"
#include "platform/audio/Synth.h"
#include "platform/audio/SynthSource.h"
#include "platform/core/GameObject.h"
#include "tests/support/EngineFixture.h"

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <thread>

namespace {

using audio::SynthSource;

constexpr int kRate = 48000;
// The null device plays 800 frames per 60 fps frame at 48 kHz.
constexpr std::size_t kFramesPerStep = 800;
constexpr double kTwoPi = 6.283185307179586;
// About 0.7071, the gain of each channel for a centred sound: the squares add up to 1, so the
// power is the same as for a sound on one side. It is also the RMS of a sine of amplitude 1, and
// the tests use it for both.
const float kCentre = std::sqrt(0.5f);

// A sine (or, at 0 Hz, a steady level) that knows how far it has rendered; with a length, a
// one-shot that ends there.
class TestSynth : public audio::Synth {
public:
    TestSynth(double hz, float amplitude, std::size_t length = 0) : hz_(hz), amplitude_(amplitude), length_(length) {}

    void prepare(int sampleRate) override {
        rate_ = sampleRate;
        prepares_.fetch_add(1);
    }
    bool render(float* out, std::size_t frames) override {
        if (rate_ == 0) renderedUnprepared_.store(true);
        std::size_t n = rendered_.load(std::memory_order_relaxed);
        // Past its length the synth writes zeros but n goes on counting, so rendered() grows by
        // whole blocks. With length 1000 and blocks of 800, the first call ends at 800 and returns
        // true; the second writes 200 samples and 600 zeros, ends at 1600 and returns false.
        for (std::size_t i = 0; i < frames; ++i, ++n) out[i] = (length_ && n >= length_) ? 0.0f : sample(n);
        rendered_.store(n, std::memory_order_relaxed);
        return length_ == 0 || n < length_;
    }

    // Depends on n alone, so a test can work out what the synth wrote at a given position. 0 Hz is
    // handled apart because a sine would give silence there.
    float sample(std::size_t n) const {
        if (hz_ == 0.0) return amplitude_;
        return amplitude_ * static_cast<float>(std::sin(kTwoPi * hz_ * static_cast<double>(n) / kRate));
    }
    std::size_t rendered() const { return rendered_.load(std::memory_order_relaxed); }
    int prepares() const { return prepares_.load(); }
    int rate() const { return rate_; }
    bool renderedUnprepared() const { return renderedUnprepared_.load(); }

private:
    double hz_;
    float amplitude_;
    std::size_t length_;
    int rate_ = 0;
    std::atomic<int> prepares_{0};
    std::atomic<std::size_t> rendered_{0};
    std::atomic<bool> renderedUnprepared_{false};
};

struct Levels {
    float left = 0.0f;
    float right = 0.0f;
};

// Root mean square of each channel of interleaved stereo.
Levels rms(const std::vector<float>& v) {
    double l = 0.0, r = 0.0;
    const std::size_t frames = v.size() / 2;
    for (std::size_t i = 0; i < frames; ++i) {
        l += v[2 * i] * v[2 * i];
        r += v[2 * i + 1] * v[2 * i + 1];
    }
    // Returns silence for an empty buffer instead of dividing 0 by 0, which would give NaN.
    if (frames == 0) return {};
    return {static_cast<float>(std::sqrt(l / frames)), static_cast<float>(std::sqrt(r / frames))};
}

class SynthMix : public testing_support::EngineFixture {
protected:
    audio::NullAudioDevice device{kRate, 2};
    audio::Mixer mixer{device};

    // The engine belongs to the base class and outlives the mixer, so the mixer has to be taken
    // off it in the destructor.
    SynthMix() { engine.addSystem(mixer); }
    ~SynthMix() override { engine.removeSystem(mixer); }

    SynthSource& source(std::shared_ptr<audio::Synth> synth, const glm::vec3& at = {}, const char* name = "Engine") {
        auto& object = make(name);
        object.transform().setPosition(at);
        auto& s = object.addComponent<SynthSource>();
        s.setSynth(std::move(synth));
        return s;
    }
    audio::AudioListener& listener(const glm::vec3& at = {}, float yawDegrees = 0.0f) {
        auto& object = make("Camera");
        object.transform().setPosition(at);
        object.transform().setLocalEulerAngles({0.0f, yawDegrees, 0.0f});
        return object.addComponent<audio::AudioListener>();
    }
    // Returns the interleaved samples mixed since the last call and leaves the tap empty; pop()
    // reports how many it gave and the buffer is cut to that. Tests also call it just to discard.
    std::vector<float> played() {
        std::vector<float> out(mixer.tap().size());
        out.resize(mixer.tap().pop(out.data(), out.size()));
        return out;
    }
    // Steps past the ramp from silence, then the levels of what `steps` further frames played.
    Levels settled(std::uint64_t steps = 6) {
        // The first step carries the ramp from the old gain to the new one and is discarded. The
        // default six steps after it are 4800 frames, 0.1 s, which hold 44 whole cycles of 440 Hz,
        // so the RMS is not skewed by a partial cycle.
        stepFrames(1);
        played();
        stepFrames(steps);
        return rms(played());
    }
};

TEST(EffectsVolume, StartsFullKeepsWithinZeroToOneAndIgnoresNaN) {
    audio::NullAudioDevice device{48000, 2};
    audio::Mixer mixer{device};
    EXPECT_EQ(mixer.effectsVolume(), 1.0f);
    struct Case {
        float set;
        float want;
    };
    // The cases run in order on one mixer. 0.25 is set just before NaN because an ignored value
    // shows only as the previous one still standing; infinity is clamped like 3.
    const Case cases[] = {{0.25f, 0.25f},
                          {0.0f, 0.0f},
                          {1.0f, 1.0f},
                          {-0.5f, 0.0f},
                          {3.0f, 1.0f},
                          {0.25f, 0.25f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.25f},
                          {std::numeric_limits<float>::infinity(), 1.0f}};
    for (const Case& c : cases) {
        mixer.setEffectsVolume(c.set);
        EXPECT_EQ(mixer.effectsVolume(), c.want) << "set " << c.set;
    }
}

TEST_F(SynthMix, TheSynthIsMixedSampleForSamplePreparedOnceAtTheMixersRate) {
    auto synth = std::make_shared<TestSynth>(440.0, 0.5f);
    auto& s = source(synth);
    s.spatial = false;
    s.play();
    EXPECT_TRUE(s.isPlaying());
    stepFrames(1);
    played();  // the ramp up from silence
    const std::size_t from = synth->rendered();
    stepFrames(5);
    const auto got = played();
    ASSERT_EQ(got.size(), 5 * kFramesPerStep * 2);
    float worst = 0.0f;
    for (std::size_t i = 0; i < got.size() / 2; ++i) {
        const float want = synth->sample(from + i) * kCentre;
        worst = std::max({worst, std::fabs(got[2 * i] - want), std::fabs(got[2 * i + 1] - want)});
    }
    EXPECT_LE(worst, 1e-5f);
    EXPECT_EQ(synth->prepares(), 1);
    EXPECT_EQ(synth->rate(), kRate);
    EXPECT_FALSE(synth->renderedUnprepared());
}

TEST_F(SynthMix, TheOutputSpectrumPeaksAtTheSynthsFrequency) {
    // 1500 Hz sits on bin 64 of 1024 at 48 kHz.
    auto& s = source(std::make_shared<TestSynth>(1500.0, 0.8f));
    s.spatial = false;
    s.play();
    stepFrames(10);
    std::vector<float> bins(1024);
    ASSERT_TRUE(mixer.outputSpectrum().getSpectrum(bins.data(), 1024, audio::Window::Hann));
    const auto peak = std::max_element(bins.begin(), bins.end());
    // 1024 bins span 0 to 24000 Hz, 23.4375 Hz each, and 1500 / 23.4375 is exactly 64. The floor
    // for its height is half the tone's amplitude at the centre, 0.8 * 0.7071 / 2, about 0.28.
    EXPECT_EQ(peak - bins.begin(), 64);
    EXPECT_GT(*peak, 0.8f * kCentre * 0.5f);
}

TEST_F(SynthMix, EffectsVolumeAndSourceVolumeScaleIt) {
    struct Case {
        float effects;
        float volume;
    };
    const Case cases[] = {{1.0f, 1.0f}, {0.5f, 1.0f}, {1.0f, 0.25f}, {0.5f, 0.5f}, {0.0f, 1.0f}, {1.0f, 0.0f}};
    auto& s = source(std::make_shared<TestSynth>(440.0, 0.5f));
    s.spatial = false;
    s.play();
    // 0.5 * 0.7071 for the RMS and 0.7071 again for the pan give 0.25. Effects and source volume
    // multiply, so 0.5 and 0.5 want 0.0625.
    const float full = 0.5f * kCentre * kCentre;  // a sine's RMS, at the centre
    for (const Case& c : cases) {
        mixer.setEffectsVolume(c.effects);
        s.setVolume(c.volume);
        const Levels l = settled();
        EXPECT_NEAR(l.left, full * c.effects * c.volume, 2e-3f) << c.effects << " x " << c.volume;
        EXPECT_NEAR(l.right, l.left, 1e-4f);
    }
}

TEST_F(SynthMix, PanComesFromTheListenerOrFromTheSource) {
    // Off is a listener that exists but is disabled, which must act like None: the source falls
    // back to its own pan.
    enum class Ears { None, On, Off };
    struct Case {
        const char* what;
        Ears ears;
        float listenerYaw;
        glm::vec3 at;
        bool spatial;
        float pan;
        float left;  // share of the level in each channel, 1 = all of it
        float right;
    };
    // The camera shows its object's +x on the left of the picture.
    const Case cases[] = {
        {"on the camera's +x: left on screen", Ears::On, 0.0f, {5, 0, 0}, true, 0.0f, 1.0f, 0.0f},
        {"on the camera's -x: right on screen", Ears::On, 0.0f, {-5, 0, 0}, true, 0.0f, 0.0f, 1.0f},
        {"straight ahead", Ears::On, 0.0f, {0, 0, 5}, true, 0.0f, kCentre, kCentre},
        {"the camera turned round", Ears::On, 180.0f, {5, 0, 0}, true, 0.0f, 0.0f, 1.0f},
        {"spatial off: its own pan", Ears::On, 0.0f, {5, 0, 0}, false, 1.0f, 0.0f, 1.0f},
        {"no listener: its own pan", Ears::None, 0.0f, {-5, 0, 0}, true, -1.0f, 1.0f, 0.0f},
        {"no listener, centred", Ears::None, 0.0f, {-5, 0, 0}, true, 0.0f, kCentre, kCentre},
        {"listener switched off: its own pan", Ears::Off, 0.0f, {-5, 0, 0}, true, -1.0f, 1.0f, 0.0f},
    };
    const float sineRms = 0.5f * kCentre;
    for (const Case& c : cases) {
        auto* l = c.ears != Ears::None ? &listener({}, c.listenerYaw) : nullptr;
        if (c.ears == Ears::Off) l->setEnabled(false);
        auto& s = source(std::make_shared<TestSynth>(440.0, 0.5f), c.at);
        s.spatial = c.spatial;
        s.setPan(c.pan);
        s.play();
        const Levels got = settled();
        EXPECT_NEAR(got.left, sineRms * c.left, 2e-3f) << c.what;
        EXPECT_NEAR(got.right, sineRms * c.right, 2e-3f) << c.what;
        // Source and listener are removed, then two frames are stepped and discarded, so that no
        // remaining sound or second listener reaches the next case.
        engine.destroy(s.gameObject());
        if (l) engine.destroy(l->gameObject());
        stepFrames(2);
        played();
    }
}

TEST_F(SynthMix, TheLevelFallsGentlyWithDistanceFromTheListener) {
    struct Case {
        float distance;
        float gain;
    };
    // Full level still holds at 8, is halved at 30 and is 0.15 at 500, so a far source stays
    // audible: there the RMS is 0.25 * 0.15 = 0.0375. The sources lie straight ahead on +z, which
    // keeps the pan centred.
    const Case cases[] = {{0.0f, 1.0f}, {8.0f, 1.0f}, {30.0f, 0.5f}, {50.0f, 0.25f}, {500.0f, 0.15f}};
    listener();
    for (const Case& c : cases) {
        auto& s = source(std::make_shared<TestSynth>(440.0, 0.5f), {0.0f, 0.0f, c.distance});
        s.play();
        const Levels got = settled();
        EXPECT_NEAR(got.left, 0.5f * kCentre * kCentre * c.gain, 2e-3f) << c.distance << " m";
        engine.destroy(s.gameObject());
        stepFrames(2);
        played();
    }
}

TEST_F(SynthMix, MonoOutputTakesTheWholeSoundWhateverThePan) {
    audio::NullAudioDevice mono{kRate, 1};
    audio::Mixer monoMixer{mono};
    // Only one mixer at a time is to serve the sources. The swap is undone at the end because
    // monoMixer is local and the fixture's destructor takes off `mixer`.
    engine.removeSystem(mixer);
    engine.addSystem(monoMixer);
    auto synth = std::make_shared<TestSynth>(0.0, 0.5f);
    auto& s = source(synth);
    s.spatial = false;
    s.setPan(1.0f);
    s.setVolume(0.5f);
    s.play();
    stepFrames(2);
    std::vector<float> got(monoMixer.tap().size());
    got.resize(monoMixer.tap().pop(got.data(), got.size()));
    ASSERT_EQ(got.size(), 2 * kFramesPerStep);
    // Level 0.5 times volume 0.5, with no factor of 0.7071 and nothing lost to the hard right pan,
    // as mono has one channel for the whole sound.
    EXPECT_NEAR(got.back(), 0.25f, 1e-6f);
    engine.removeSystem(monoMixer);
    engine.addSystem(mixer);
}

TEST_F(SynthMix, APauseSilencesItAndItResumesWhereItWas) {
    enum class How { Source, GamePause };
    for (const How how : {How::Source, How::GamePause}) {
        auto synth = std::make_shared<TestSynth>(440.0, 0.5f);
        auto& s = source(synth);
        s.spatial = false;
        s.play();
        stepFrames(3);
        // 2400 after three steps. The count must stand still through the pause, which shows the
        // synth is held back rather than rendered and muted.
        const std::size_t before = synth->rendered();
        if (how == How::Source) s.pause();
        else engine.time().setTimeScale(core::GameTime::kPausedScale);
        played();
        stepFrames(4);
        const auto paused = played();
        EXPECT_EQ(std::count(paused.begin(), paused.end(), 0.0f), static_cast<std::ptrdiff_t>(paused.size()));
        EXPECT_EQ(synth->rendered(), before) << "a paused synth is not rendered";
        // A game pause silences the source without changing its own state, so isPaused() is true
        // only for a pause on the source.
        EXPECT_EQ(s.isPaused(), how == How::Source);
        if (how == How::Source) s.play();
        else engine.time().setTimeScale(1.0);
        // It ramps back up over the first frame, then goes on from the sample it stopped at.
        stepFrames(1);
        EXPECT_EQ(synth->rendered(), before + kFramesPerStep);
        played();
        stepFrames(2);
        const auto resumed = played();
        float worst = 0.0f;
        for (std::size_t i = 0; i < resumed.size() / 2; ++i)
            worst = std::max(worst, std::fabs(resumed[2 * i] - synth->sample(before + kFramesPerStep + i) * kCentre));
        EXPECT_LE(worst, 1e-5f);
        engine.destroy(s.gameObject());
        stepFrames(1);
    }
}

TEST_F(SynthMix, AResultCuePlaysOnThroughTheGamesPause) {
    auto synth = std::make_shared<TestSynth>(440.0, 0.5f);
    auto& s = source(synth);
    s.followsTimeScale = false;
    s.play();
    engine.time().setTimeScale(core::GameTime::kPausedScale);
    const Levels l = settled();
    EXPECT_NEAR(l.left, 0.5f * kCentre * kCentre, 2e-3f);
    EXPECT_TRUE(s.isPlaying());
}

TEST_F(SynthMix, AOneShotEndsAndAFreshSynthPlaysItAgain) {
    const std::size_t length = 1000;
    auto first = std::make_shared<TestSynth>(0.0, 0.5f, length);
    auto& s = source(first);
    s.spatial = false;
    s.play();
    // 800 of the 1000 frames are played in this step; the next one reaches the end, so isPlaying()
    // turns false after two.
    stepFrames(1);
    EXPECT_TRUE(s.isPlaying());
    stepFrames(1);
    EXPECT_FALSE(s.isPlaying());
    stepFrames(3);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(first->rendered(), 2 * kFramesPerStep) << "not rendered after its end";
    const auto got = played();
    // Heard up to its last sample, then silence.
    EXPECT_NEAR(got[2 * (length - 1)], 0.5f * kCentre, 1e-6f);
    EXPECT_EQ(got[2 * length], 0.0f);
    EXPECT_EQ(got.back(), 0.0f);
    s.play();
    EXPECT_FALSE(s.isPlaying()) << "an ended one-shot does not restart";

    auto again = std::make_shared<TestSynth>(0.0, 0.5f, length);
    s.setSynth(again);
    s.play();
    stepFrames(1);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(again->prepares(), 1);
    EXPECT_NEAR(played().back(), 0.5f * kCentre, 1e-6f);
}

TEST_F(SynthMix, ANewSynthReplacesTheOldOneWhichIsLetGo) {
    auto first = std::make_shared<TestSynth>(440.0, 0.5f);
    std::weak_ptr<TestSynth> firstAlive = first;
    auto& s = source(first);
    // Gives up the test's own reference, so firstAlive shows whether the source or the mixer still
    // holds the synth.
    first.reset();
    s.play();
    stepFrames(2);
    auto second = std::make_shared<TestSynth>(440.0, 0.5f);
    s.setSynth(second);
    s.play();
    std::size_t firstRendered = 0;
    // The strong reference lives only inside this if, so it cannot keep the old synth alive for
    // the expiry check. The replaced synth must still exist here, before the next step, or
    // firstRendered stays 0 and the 1600 expected below fails.
    if (const auto held = firstAlive.lock()) firstRendered = held->rendered();
    stepFrames(3);
    EXPECT_TRUE(firstAlive.expired()) << "the old synth is freed once the audio side let go";
    EXPECT_EQ(second->rendered(), 3 * kFramesPerStep);
    EXPECT_EQ(firstRendered, 2 * kFramesPerStep);
    EXPECT_EQ(mixer.voicesHeld(), 1u);
}

TEST_F(SynthMix, DestroyingTheObjectHandsTheVoiceBackAndFreesTheSynth) {
    const std::size_t held = mixer.voicesHeld();
    auto synth = std::make_shared<TestSynth>(440.0, 0.5f);
    std::weak_ptr<TestSynth> alive = synth;
    auto& s = source(std::move(synth));
    s.play();
    stepFrames(2);
    EXPECT_EQ(mixer.voicesHeld(), held + 1);
    engine.destroy(s.gameObject());
    stepFrames(3);
    EXPECT_EQ(mixer.voicesHeld(), held);
    EXPECT_TRUE(alive.expired());
    played();
    stepFrames(1);
    const auto after = played();
    EXPECT_EQ(std::count(after.begin(), after.end(), 0.0f), static_cast<std::ptrdiff_t>(after.size()));
}

TEST_F(SynthMix, LevelAndPanChangedEveryFrameNeverClick) {
    // A steady level shows any step in the gain as it is.
    auto& s = source(std::make_shared<TestSynth>(0.0, 0.5f));
    s.spatial = false;
    s.play();
    float last[2] = {0.0f, 0.0f};
    float worst = 0.0f;
    for (int frame = 0; frame < 40; ++frame) {
        s.setVolume(frame % 2 ? 0.0f : 1.0f);
        s.setPan(frame % 3 == 0 ? -1.0f : 1.0f);
        mixer.setEffectsVolume(frame % 5 == 0 ? 0.2f : 1.0f);
        stepFrames(1);
        const auto got = played();
        for (std::size_t i = 0; i < got.size(); ++i) {
            // `last` keeps one value per channel across frames, so jumps between two blocks count
            // too. The largest change allowed comes between frames 5 and 6: volume goes from 0 to
            // 1 with effects at 1 and pan hard left, so the left channel climbs from 0 to 0.5 over
            // 800 samples, 0.000625 each.
            worst = std::max(worst, std::fabs(got[i] - last[i % 2]));
            last[i % 2] = got[i];
        }
    }
    // At most a step of 0.5 spread over a frame's 800 samples.
    EXPECT_LE(worst, 0.5f / kFramesPerStep * 1.01f);
}

// SDL's audio thread mixes while the main thread starts, pauses, swaps and destroys sources.
TEST(SynthMixSdl, MainThreadControlsWhileTheAudioThreadMixesThreaded) {
    core::LogCapture log;
    core::Engine engine;
    core::FrameLoop loop{engine};
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto device = audio::SdlAudioDevice::open(kRate, 2);
    SDL_setenv("SDL_AUDIODRIVER", "", 1);
    ASSERT_NE(dynamic_cast<audio::SdlAudioDevice*>(device.get()), nullptr);
    audio::Mixer mixer(*device);
    engine.addSystem(mixer);
    engine.createObject("Camera").addComponent<audio::AudioListener>();

    // The seed fixes the sequence of draws, but the loop runs for 600 ms of real time, so the
    // number of rounds and their timing against the audio thread vary.
    std::mt19937 random(7);
    std::vector<SynthSource*> sources;
    std::vector<std::weak_ptr<TestSynth>> synths;
    float heard = 0.0f;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
    while (std::chrono::steady_clock::now() < deadline) {
        switch (random() % 6) {
        case 0: {
            auto& object = engine.createObject("Car");
            object.transform().setPosition({static_cast<float>(random() % 40) - 20.0f, 0.0f, 5.0f});
            auto& s = object.addComponent<SynthSource>();
            // Frequency is 220 to 1019 Hz; about half the draws give length 0, an endless synth,
            // and the others 3000 frames, 62.5 ms, so some one-shots end while being controlled.
            auto synth = std::make_shared<TestSynth>(220.0 + random() % 800, 0.2f, random() % 2 ? 0 : 3000);
            synths.push_back(synth);
            s.setSynth(std::move(synth));
            s.play();
            sources.push_back(&s);
            break;
        }
        case 1:
            if (!sources.empty()) sources[random() % sources.size()]->pause();
            break;
        case 2:
            if (!sources.empty()) sources[random() % sources.size()]->play();
            break;
        case 3:
            if (!sources.empty()) {
                SynthSource* s = sources[random() % sources.size()];
                auto synth = std::make_shared<TestSynth>(330.0, 0.2f, 2000);
                synths.push_back(synth);
                s->setSynth(std::move(synth));
                s->play();
            }
            break;
        case 4:
            if (sources.size() > 3) {
                const std::size_t i = random() % sources.size();
                engine.destroy(sources[i]->gameObject());
                sources.erase(sources.begin() + static_cast<std::ptrdiff_t>(i));
            }
            break;
        default: mixer.setEffectsVolume(static_cast<float>(random() % 11) / 10.0f); break;
        }
        loop.runFrames(1);
        float block[2048];
        while (std::size_t got = mixer.tap().pop(block, 2048))
            for (std::size_t i = 0; i < got; ++i) heard = std::max(heard, std::fabs(block[i]));
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    EXPECT_GT(heard, 0.0f);
    for (SynthSource* s : sources) engine.destroy(s->gameObject());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Frames go on running while the audio thread gives voices back at its own pace; the time
    // limit turns a voice that never returns into a failure instead of a hang.
    while (mixer.voicesHeld() > 0 && std::chrono::steady_clock::now() < until) {
        loop.runFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(mixer.voicesHeld(), 0u);
    for (const auto& w : synths) EXPECT_TRUE(w.expired());
    engine.removeSystem(mixer);
}

}  // namespace
