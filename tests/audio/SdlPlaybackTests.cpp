/*
 * Plays clips through a real SDL device, so mixing runs on SDL's audio thread while the test
 * thread steps the engine and works the controls. The fixture joins device, mixer and engine;
 * clip() writes a sine to a scratch file and loads it back, and runUntil() steps frames while
 * moving the mixer's tap into `heard`. Because the two threads run at their own pace, the tests
 * wait for conditions instead of counting frames. A complete recording needs voicesHeld() to reach
 * zero and then one more drainTap() before `heard` is judged.
 */
#include "AudioTestFiles.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SdlAudioDevice.h"
#include "platform/core/GameObject.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <random>
#include <thread>

namespace {

using audio::AudioClip;
using audio::AudioSource;
using audio_test::AudioTestFiles;

constexpr int kRate = 48000;

// A real SDL device on the dummy driver: SDL's audio thread runs the mixer in its callback at
// the pace of a sound card, with no card needed. The engine is stepped with short real pauses.
class SdlPlayback : public testing_support::EngineFixture {
protected:
    std::unique_ptr<audio::AudioDevice> device;
    std::unique_ptr<audio::Mixer> mixer;
    std::vector<float> heard;  // every mixed frame that was not silence, in order

    void SetUp() override {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        device = audio::SdlAudioDevice::open(kRate, 2);
        SDL_setenv("SDL_AUDIODRIVER", "", 1);
        ASSERT_NE(dynamic_cast<audio::SdlAudioDevice*>(device.get()), nullptr);
        mixer = std::make_unique<audio::Mixer>(*device);
        engine.addSystem(*mixer);
    }
    void TearDown() override {
        // gtest runs TearDown even after a fatal failure in SetUp, so the mixer may be null here.
        // It leaves the engine before it is destroyed, and the device it was built on goes last.
        if (mixer) engine.removeSystem(*mixer);
        mixer.reset();
        device.reset();
    }

    // Empties the tap 4096 floats, or 2048 stereo frames, at a time. A frame is dropped only when
    // both channels are exactly zero, so matching `heard` against a clip needs a clip without such
    // frames.
    void drainTap() {
        float block[4096];
        while (std::size_t got = mixer->tap().pop(block, 4096)) {
            for (std::size_t i = 0; i + 1 < got; i += 2) {
                if (block[i] != 0.0f || block[i + 1] != 0.0f) heard.insert(heard.end(), {block[i], block[i + 1]});
            }
        }
    }

    // Frames with real pauses until `done`; false if it has not happened in a generous while.
    bool runUntil(const std::function<bool()>& done) {
        // `done` is checked before the first step, so a condition that already holds costs no
        // frame. The audio thread can mix more after the last drain, which is why callers drain
        // once again before they judge `heard`.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            stepFrames(1);
            drainTap();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // Gives null when libsndfile cannot write the format. `samples` receives the sine before
    // encoding, so only a lossless float file can be compared with it closely.
    std::shared_ptr<AudioClip> clip(const std::string& name, int format, double seconds,
                                    std::vector<float>* samples = nullptr) {
        const auto data = AudioTestFiles::sine(2, kRate, static_cast<std::size_t>(seconds * kRate), 440.0, 0.5);
        const std::string path = AudioTestFiles::scratchPath(name);
        if (!AudioTestFiles::write(path, format, 2, kRate, data)) return nullptr;
        if (samples) *samples = data;
        return AudioClip::fromFile(path);
    }

    AudioSource& source(std::shared_ptr<AudioClip> c, const char* name = "Speaker") {
        auto& s = make(name).addComponent<AudioSource>();
        s.setClip(std::move(c));
        return s;
    }
};

float maxError(const std::vector<float>& a, const std::vector<float>& b) {
    // Different lengths start at 1e9, so a lost or repeated sample fails whatever tolerance the
    // caller uses, even if the shared part matches.
    float worst = a.size() == b.size() ? 0.0f : 1e9f;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) worst = std::max(worst, std::fabs(a[i] - b[i]));
    return worst;
}

struct FileCase {
    const char* name;
    int format;
};

class SdlFormats : public SdlPlayback, public ::testing::WithParamInterface<FileCase> {};

TEST_P(SdlFormats, AClipPlaysOnTheAudioThreadItsTimeAdvancesAndItEnds) {
    auto c = clip(std::string("thread.") + GetParam().name, GetParam().format, 0.4);
    if (!c) GTEST_SKIP() << "this libsndfile cannot write " << GetParam().name;
    auto& s = source(c);
    s.play();
    ASSERT_TRUE(runUntil([&] { return s.time() > 0.1; }));
    EXPECT_TRUE(s.isPlaying());
    ASSERT_TRUE(runUntil([&] { return !s.isPlaying(); }));
    EXPECT_EQ(s.time(), 0.0);
    ASSERT_TRUE(runUntil([&] { return mixer->voicesHeld() == 0; }));
    drainTap();
    // 0.39 s is 18720 frames, or 37440 floats, and 0.4 s is 38400: just under 10 ms may be
    // missing, but nothing extra may be played.
    EXPECT_GT(heard.size(), static_cast<std::size_t>(0.39 * kRate) * 2);
    EXPECT_LE(heard.size(), static_cast<std::size_t>(0.4 * kRate) * 2);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SdlFormats,
                         ::testing::Values(FileCase{"wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
                                           FileCase{"mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(SdlPlayback, AStarvedDecoderPlaysZerosAndCountsUnderrunsThenResumesWithoutLosingASample) {
    std::vector<float> want;
    auto& s = source(clip("starved.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1.0, &want));
    s.play();
    ASSERT_TRUE(runUntil([&] { return s.time() > 0.05; }));
    mixer->holdDecoding(true);
    ASSERT_TRUE(runUntil([&] { return s.underruns() > 0; }));
    // Taken once the source has run dry: further underruns must leave the time where it was, since
    // zeros played for a starved source are not clip time.
    const double stalledAt = s.time();
    ASSERT_TRUE(runUntil([&] { return s.underruns() > 2; }));
    EXPECT_EQ(s.time(), stalledAt);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_GE(mixer->underruns(), s.underruns());

    mixer->holdDecoding(false);
    ASSERT_TRUE(runUntil([&] { return !s.isPlaying(); }));
    // Handed back on the callback after the last one that mixed it, so all of it is in the tap.
    ASSERT_TRUE(runUntil([&] { return mixer->voicesHeld() == 0; }));
    drainTap();
    // Silence filled the gap: every sound frame that came out is the clip's, once, in order.
    EXPECT_EQ(heard.size(), want.size());
    EXPECT_LE(maxError(heard, want), 1e-6f);
}

TEST_F(SdlPlayback, HammeringTheControlsWhileTheCallbackMixesIsSafe) {
    std::vector<std::shared_ptr<AudioClip>> clips;
    for (int i = 0; i < 3; ++i)
        clips.push_back(clip("hammer" + std::to_string(i) + ".wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.2 + 0.3 * i));
    if (auto mp3 = clip("hammer.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 0.5)) clips.push_back(mp3);
    std::vector<std::string> spares;
    for (int i = 0; i < 3; ++i) {
        spares.push_back(AudioTestFiles::scratchPath("spare" + std::to_string(i) + ".wav"));
        ASSERT_TRUE(AudioTestFiles::write(spares.back(), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 22050,
                                          AudioTestFiles::sine(2, 22050, 6615, 300.0, 0.5)));
    }
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 6; ++i)
        sources.push_back(&source(clips[static_cast<std::size_t>(i) % clips.size()], "Hammered"));

    std::mt19937 random(1234);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    for (int round = 0; round < 3000; ++round) {
        // A reference to the slot, so that case 7 can put the copy's component in place of the
        // destroyed one for later rounds.
        AudioSource*& s = sources[pick(sources.size())];
        switch (pick(10)) {
        case 0:
        case 1: s->play(); break;
        case 2: s->pause(); break;
        case 3: s->stop(); break;
        // Covers times below zero and beyond the longest of the first clips, 0.8 s; the checks
        // after the switch want the time kept within the clip.
        case 4: s->setTime(std::uniform_real_distribution<double>(-0.1, 1.0)(random)); break;
        case 5: s->setClip(clips[pick(clips.size())]); break;
        case 6:
            s->setVolume(static_cast<float>(pick(5)) / 4.0f);
            s->setMute(pick(2) == 0);
            break;
        case 7: {
            // Destroyed while it may be sounding, replaced by a copy that starts stopped.
            auto& copy = engine.clone(s->gameObject());
            engine.destroy(s->gameObject());
            s = copy.getComponent<AudioSource>();
            break;
        }
        case 8: s->gameObject().setActive(!s->gameObject().activeSelf()); break;
        default: {
            // The clip's owner lets go of it while a source may be playing it.
            auto& slot = clips[pick(clips.size())];
            slot = AudioClip::fromFile(spares[pick(spares.size())]);
            break;
        }
        }
        const double length = s->clip() ? s->clip()->lengthSeconds() : 0.0;
        ASSERT_GE(s->time(), 0.0);
        ASSERT_LE(s->time(), length);
        // Stepping on every tenth round lets several control calls pile up between engine updates
        // while the callback goes on mixing.
        if (round % 10 == 0) {
            stepFrames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
    drainTap();
    // Six sources of amplitude 0.5 could sum to 3, so the mixed output has to be limited to stay
    // within 1.
    for (float x : heard) ASSERT_LE(std::fabs(x), 1.0f);

    // Still in order afterwards: a clean play of a fresh clip comes out whole.
    for (AudioSource* s : sources) s->stop();
    std::vector<float> want;
    AudioSource& last = *sources.front();
    // The rounds may have left this source inactive, muted or at volume 0, so each is set back
    // before the clean play.
    last.gameObject().setActive(true);
    last.setClip(clip("after.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 0.2, &want));
    last.setVolume(1.0f);
    last.setMute(false);
    // Old voices must be back before `heard` is cleared, or their remains would be counted into
    // the clean play.
    ASSERT_TRUE(runUntil([&] { return mixer->voicesHeld() == 0; }));
    heard.clear();
    last.play();
    ASSERT_TRUE(runUntil([&] { return !last.isPlaying(); }));
    ASSERT_TRUE(runUntil([&] { return mixer->voicesHeld() == 0; }));
    drainTap();
    EXPECT_LE(maxError(heard, want), 1e-6f);

    for (AudioSource* s : sources) engine.destroy(s->gameObject());
    clips.clear();
    // Every voice handed to the audio thread comes back and is freed off it.
    ASSERT_TRUE(runUntil([&] { return mixer->voicesHeld() == 0; }));
}

}  // namespace
