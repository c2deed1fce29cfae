/*
 * Checks that a recording of the mixer's output matches what was played, sample for sample, and
 * that recording problems are reported. The fixture tests play a generated tone through a null
 * device stepped frame by frame, then read the WAV file back and compare it with the tone. Others
 * drive the recorder directly with `capture` and `drain` to force refused paths, failed writes and
 * a full ring. The last one runs a real audio thread. Except where a file is read mid-recording on
 * purpose, the recorder is destroyed before its file is read.
 */
#include "AudioTestFiles.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/MixRecorder.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/SdlAudioDevice.h"
#include "platform/audio/Synth.h"
#include "platform/audio/SynthSource.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

namespace {

using audio::AudioClip;
using audio::AudioSource;
using audio::MixRecorder;
using audio_test::AudioTestFiles;

constexpr int kRate = 48000;

struct WavContent {
    int rate = 0;
    int channels = 0;
    // Interleaved, so a stereo frame takes two neighbouring entries.
    std::vector<float> samples;
};

// What a reader sees in the file right now; an empty result when it cannot be read.
WavContent readWav(const std::string& path) {
    // libsndfile expects a zeroed info struct when opening for reading, since it fills in the
    // format itself.
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return {};
    WavContent w{info.samplerate, info.channels, {}};
    w.samples.resize(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    // Shrinks to the frames actually read, so a header promising more than the file holds does not
    // leave zeros at the end that look like silence.
    w.samples.resize(static_cast<std::size_t>(sf_readf_float(f, w.samples.data(), info.frames) * info.channels));
    sf_close(f);
    return w;
}

// The size the WAV header gives its sample data.
std::size_t dataBytesInHeader(const std::string& path) {
    const std::vector<std::uint8_t> bytes = AudioTestFiles::readBytes(path);
    const std::string text(bytes.begin(), bytes.end());
    const std::size_t at = text.find("data");
    if (at == std::string::npos || at + 8 > bytes.size()) return 0;
    std::uint32_t size = 0;
    // The size is little-endian, so the highest byte is taken first: 00 EE 02 00 builds 0x02,
    // 0x02EE, then 0x02EE00 = 192000 bytes, half a second of stereo floats at 48 kHz.
    for (int i = 3; i >= 0; --i) size = size << 8 | bytes[at + 4 + static_cast<std::size_t>(i)];
    return size;
}

float maxError(const float* a, const float* b, std::size_t n) {
    float worst = 0.0f;
    for (std::size_t i = 0; i < n; ++i) worst = std::max(worst, std::fabs(a[i] - b[i]));
    return worst;
}

std::unique_ptr<MixRecorder> recorderFor(const std::string& path, int channels) {
    std::string error;
    auto r = MixRecorder::create(path, kRate, channels, error);
    // This check does not stop the test, so null can still be returned; tests that use the
    // recorder directly assert on it first.
    EXPECT_NE(r, nullptr) << error;
    return r;
}

// A tone played through a mixer on the null device, the mixer's output recorded.
class MixRecording : public testing_support::EngineFixture {
protected:
    audio::NullAudioDevice device{kRate, 2};
    // Named after the running test, so the fixture's tests do not overwrite each other's
    // recordings.
    std::string path = AudioTestFiles::scratchPath(
        "mix-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + ".wav");
    std::unique_ptr<audio::Mixer> mixer;
    std::vector<float> tone;

    MixRecording() {
        // The mixer takes ownership of the recorder, which is why ending the mixer is what
        // finishes the file.
        mixer = std::make_unique<audio::Mixer>(device, audio::Mixer::kAheadSeconds, recorderFor(path, 2));
        engine.addSystem(*mixer);
    }
    ~MixRecording() override { endMixer(); }

    void endMixer() {
        // Tests call this before reading the file and the destructor calls it again, so the second
        // call must do nothing. The engine has to let go of the mixer before it is destroyed.
        if (!mixer) return;
        engine.removeSystem(*mixer);
        mixer.reset();
    }

    void playTone(double seconds) {
        const auto frames = static_cast<std::size_t>(seconds * kRate);
        // Kept as the expected content: interleaved stereo, so one second is 96000 samples.
        tone = AudioTestFiles::sine(2, kRate, frames, 440.0, 0.5);
        const std::string clipPath = AudioTestFiles::scratchPath("recorded-tone.wav");
        // Written as floats, so the clip loses nothing to integer rounding and the tests can
        // demand an error near zero. A failed assert here leaves only this helper, not the calling
        // test.
        ASSERT_TRUE(AudioTestFiles::write(clipPath, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, kRate, tone));
        auto& s = make("Speaker").addComponent<AudioSource>();
        s.setClip(AudioClip::fromFile(clipPath));
        s.play();
    }
};

TEST_F(MixRecording, TheFileHoldsExactlyTheFramesPlayedAndTheirContent) {
    playTone(1.0);
    // Past the tone's end, so the file shows its silence too.
    stepFrames(90);
    // More than one second played guarantees that the recording is longer than the tone, which the
    // comparisons below rely on.
    const std::uint64_t played = device.framesPlayed();
    ASSERT_GT(played, static_cast<std::uint64_t>(kRate));
    endMixer();

    const WavContent w = readWav(path);
    EXPECT_EQ(w.rate, kRate);
    EXPECT_EQ(w.channels, 2);
    ASSERT_EQ(w.samples.size(), played * 2);
    EXPECT_LE(maxError(w.samples.data(), tone.data(), tone.size()), 1e-6f);
    const auto after =
        std::vector<float>(w.samples.begin() + static_cast<std::ptrdiff_t>(tone.size()), w.samples.end());
    // The samples after the tone must be exactly zero, not merely quiet.
    EXPECT_EQ(std::count(after.begin(), after.end(), 0.0f), static_cast<std::ptrdiff_t>(after.size()));
    EXPECT_TRUE(log.contains("recorded " + std::to_string(played) + " frames of sound to " + path));
}

// A steady level, so what it adds to the music is plain to see.
class Level : public audio::Synth {
public:
    void prepare(int) override {}
    bool render(float* out, std::size_t frames) override {
        // One value per frame, not per channel; the test below expects it in both channels.
        std::fill_n(out, frames, 0.4f);
        return true;
    }
};

TEST_F(MixRecording, TheFileHoldsTheMusicAndTheEffectsTogether) {
    playTone(1.0);
    auto& effect = make("Car").addComponent<audio::SynthSource>();
    effect.spatial = false;
    effect.setSynth(std::make_shared<Level>());
    effect.play();
    mixer->setEffectsVolume(0.5f);
    stepFrames(30);
    endMixer();
    const WavContent w = readWav(path);
    // Each step is 1/60 s, or 800 frames at 48 kHz, so 30 steps give 24000 stereo frames. That is
    // half the tone, which keeps `tone[i]` in range below.
    ASSERT_EQ(w.samples.size(), 30 * 800 * 2u);
    // After the effect's first frame, which ramps it in from silence.
    const float added = 0.4f * 0.5f * std::sqrt(0.5f);
    // The expected offset is 0.4 * 0.5 * 0.7071, about 0.141 in each channel. The tone itself is
    // expected unscaled, so the effects volume must not touch the music.
    float worst = 0.0f;
    for (std::size_t i = 800 * 2; i < w.samples.size(); ++i)
        worst = std::max(worst, std::fabs(w.samples[i] - (tone[i] + added)));
    EXPECT_LE(worst, 1e-5f);
}

TEST_F(MixRecording, AFileStillBeingWrittenCanBeReadUpToTheLastSecondOrSo) {
    playTone(3.0);
    stepFrames(150);  // 2.5 s
    const std::uint64_t played = device.framesPlayed();
    // What the header says, not what libsndfile makes of the file's length: other readers
    // trust the header.
    const std::size_t frames = dataBytesInHeader(path) / (2 * sizeof(float));
    // Read while the mixer is still alive, so nothing has closed the recording yet.
    const WavContent w = readWav(path);
    ASSERT_EQ(w.samples.size(), frames * 2);
    // With 120000 frames played, the header may claim anything from 72000 to 120000: at most a
    // second behind, and never more than was played.
    EXPECT_GE(frames + kRate, played);
    EXPECT_LE(frames, played);
    EXPECT_LE(maxError(w.samples.data(), tone.data(), w.samples.size()), 1e-6f);
}

TEST(MixRecorderFile, APathThatCannotBeWrittenIsRefusedWithTheReason) {
    const std::string folder = AudioTestFiles::scratchPath("a-folder");
    std::filesystem::create_directories(folder);
    struct Case {
        std::string path;
        const char* reason;
    };
    // The three fail at different points: the first has no parent folder, the second is not a
    // file, and `/dev/full` opens normally but rejects writes, so `create` must already have tried
    // writing to notice it.
    const Case cases[] = {
        {AudioTestFiles::scratchPath("no-such-folder/mix.wav"), "No such file or directory"},
        {folder, "it is a folder"},
        {"/dev/full", "No space left on device"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(MixRecorder::create(c.path, kRate, 2, error), nullptr) << c.path;
        EXPECT_NE(error.find("cannot record the sound to " + c.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(MixRecorderFile, AWriteThatFailsEndsTheRecordingWithOneWarning) {
    core::LogCapture log;
    const std::string path = AudioTestFiles::scratchPath("mix-too-big.wav");
    auto r = recorderFor(path, 1);
    ASSERT_NE(r, nullptr);
    // A file size limit makes the disk "full" at 64 KiB; writes past it fail instead of
    // killing the process.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default this signal ends the process when the limit is crossed; ignored, the write
    // returns an error that the recorder can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be restored
    // below.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::vector<float> block(kRate, 0.25f);
    // One block is 48000 floats, 192000 bytes, so the limit is already crossed in the first round.
    // The later rounds show that a failed recorder accepts more calls without warning again.
    for (int i = 0; i < 3; ++i) {
        r->capture(block.data(), block.size());
        r->drain();
    }
    // The limit covers the whole process, so it is lifted before anything else might write a file.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_TRUE(r->failed());
    EXPECT_LT(r->framesWritten(), 3u * kRate);
    EXPECT_EQ(log.countContaining("recording the sound to " + path + " stopped, a write failed"), 1);
}

TEST(MixRecorderFile, WhatTheRingCannotHoldIsCountedAndSaidOnce) {
    core::LogCapture log;
    const std::string path = AudioTestFiles::scratchPath("mix-behind.wav");
    {
        auto r = recorderFor(path, 1);
        ASSERT_NE(r, nullptr);
        // The main thread fell behind: more than the ring holds arrives before a drain.
        const std::vector<float> burst(MixRecorder::kRingSamples + 1000, 0.5f);
        // The ring is empty here, so it takes its full capacity and the surplus 1000 samples are
        // dropped.
        r->capture(burst.data(), burst.size());
        EXPECT_EQ(r->samplesDropped(), 1000u);
        r->drain();
        // The drain emptied the ring, so only 10 more are lost. The count adds up to 1010, while
        // two full rings reach the file; in mono, frames and samples are the same number.
        const std::vector<float> more(MixRecorder::kRingSamples + 10, 0.5f);
        r->capture(more.data(), more.size());
        r->drain();
        EXPECT_EQ(r->samplesDropped(), 1010u);
        EXPECT_EQ(r->framesWritten(), 2 * MixRecorder::kRingSamples);
        EXPECT_FALSE(r->failed());
    }
    // Two overflows, one warning. The total appears in a separate message, checked after the
    // recorder is gone.
    EXPECT_EQ(log.countContaining("fell behind and lost some of it"), 1);
    EXPECT_TRUE(log.contains("(1010 samples lost where it fell behind)"));
    EXPECT_EQ(readWav(path).samples.size(), 2 * MixRecorder::kRingSamples);
}

// SDL's audio thread mixes; the recording crosses to the main thread through the recorder's
// ring. Every frame the thread played is in the file, none lost.
TEST(MixRecorderSdl, RecordsWhatTheAudioThreadMixesThreaded) {
    core::LogCapture log;
    core::Engine engine;
    core::FrameLoop loop{engine};
    // SDL's dummy driver needs no sound hardware, so this also runs on machines without any.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto device = audio::SdlAudioDevice::open(kRate, 2);
    SDL_setenv("SDL_AUDIODRIVER", "", 1);
    // Makes sure the SDL device was really opened, since the test means nothing without its audio
    // thread.
    ASSERT_NE(dynamic_cast<audio::SdlAudioDevice*>(device.get()), nullptr);
    const std::string path = AudioTestFiles::scratchPath("mix-sdl.wav");
    const auto tone = AudioTestFiles::sine(2, kRate, kRate / 2, 440.0, 0.5);
    const std::string clipPath = AudioTestFiles::scratchPath("recorded-sdl-tone.wav");
    ASSERT_TRUE(AudioTestFiles::write(clipPath, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, kRate, tone));
    {
        // Declared after the device in an inner scope, so it is destroyed first and the file is
        // finished before it is read.
        audio::Mixer mixer(*device, audio::Mixer::kAheadSeconds, recorderFor(path, 2));
        engine.addSystem(mixer);
        auto& s = engine.createObject("Speaker").addComponent<AudioSource>();
        s.setClip(AudioClip::fromFile(clipPath));
        s.play();
        // Playback follows the audio thread's clock, not the frame count. The deadline turns a
        // stalled thread into a failed check instead of an endless loop.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (s.isPlaying() && std::chrono::steady_clock::now() < deadline) {
            loop.runFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_FALSE(s.isPlaying());
        EXPECT_EQ(mixer.recorder()->samplesDropped(), 0u);
        engine.removeSystem(mixer);
    }
    const WavContent w = readWav(path);
    ASSERT_EQ(w.channels, 2);
    // The tone starts where the thread first mixed it, after some silence.
    const auto first = std::find_if(w.samples.begin(), w.samples.end(), [](float x) { return x != 0.0f; });
    ASSERT_NE(first, w.samples.end());
    // Rounds down to the start of a stereo frame, so left is compared with left: index 1601
    // becomes 1600.
    const auto at = static_cast<std::size_t>(first - w.samples.begin()) / 2 * 2;
    // The whole tone must fit after its start, or the comparison would read past the recording.
    ASSERT_GE(w.samples.size(), at + tone.size());
    EXPECT_LE(maxError(w.samples.data() + at, tone.data(), tone.size()), 1e-6f);
}

}  // namespace
