/*
 * Plays generated sine clips through a mixer on a null audio device and compares what the mixer's
 * tap recorded with the samples written to the clip's file. The mixer is registered as an engine
 * system, so stepping the engine moves playback on by a fixed 800 frames and positions can be
 * checked exactly. Reading the tap drains it, so a block holds only what was played since the last
 * read, and offsets into the expected samples have to follow the steps already taken. The rest
 * measures clips through the output spectrum, and checks the fallback of the SDL device and the
 * ring buffer between two threads.
 */
#include "AudioTestFiles.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/OutputSpectrum.h"
#include "platform/audio/SdlAudioDevice.h"
#include "platform/audio/SpscRing.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>

namespace {

using audio::AudioClip;
using audio::AudioSource;
using audio_test::AudioTestFiles;

constexpr int kRate = 48000;
// The null device plays 800 frames per 60 fps frame at 48 kHz.
constexpr std::size_t kFramesPerStep = 800;

class Playback : public testing_support::EngineFixture {
protected:
    // Declared before the mixer, which is built on it, so the device is also destroyed after it.
    audio::NullAudioDevice device{kRate, 2};
    audio::Mixer mixer{device};

    Playback() { engine.addSystem(mixer); }
    // This body runs before the members are destroyed, so the engine drops the mixer while it
    // still exists; the engine itself sits in the base class and outlives both.
    ~Playback() override { engine.removeSystem(mixer); }

    // A float WAV, so the mix can be compared sample for sample.
    std::shared_ptr<AudioClip> clip(const std::string& name, int channels, int rate, double seconds, double hz,
                                    double amplitude, std::vector<float>* samples = nullptr) {
        const auto frames = static_cast<std::size_t>(seconds * rate);
        auto data = AudioTestFiles::sine(channels, rate, frames, hz, amplitude);
        const std::string path = AudioTestFiles::scratchPath(name + ".wav");
        EXPECT_TRUE(AudioTestFiles::write(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, channels, rate, data));
        if (samples) *samples = data;
        return AudioClip::fromFile(path);
    }

    AudioSource& source(std::shared_ptr<AudioClip> c, const char* name = "Speaker") {
        auto& s = make(name).addComponent<AudioSource>();
        s.setClip(std::move(c));
        return s;
    }

    // Takes everything tapped since the last call as interleaved floats, 1600 of them per step in
    // stereo. Tests also call it just to throw away sound they don't compare.
    std::vector<float> played() {
        std::vector<float> out(mixer.tap().size());
        out.resize(mixer.tap().pop(out.data(), out.size()));
        return out;
    }
};

// The scale applies to b, the expected side, so a volume of 0.25 is checked against the unscaled
// clip.
float maxError(const float* a, const float* b, std::size_t n, float scale = 1.0f) {
    float worst = 0.0f;
    for (std::size_t i = 0; i < n; ++i) worst = std::max(worst, std::fabs(a[i] - scale * b[i]));
    return worst;
}

float peak(const std::vector<float>& v) {
    float p = 0.0f;
    for (float x : v) p = std::max(p, std::fabs(x));
    return p;
}

TEST_F(Playback, MixesTheClipSampleForSampleAndTracksItsTime) {
    std::vector<float> want;
    auto& s = source(clip("tone", 2, kRate, 1.0, 440.0, 0.5, &want));
    s.play();
    stepFrames(10);
    const auto got = played();
    // Checked before comparing, because an empty block would give an error of 0: 10 steps x 800
    // frames x 2 channels = 16000 samples.
    ASSERT_EQ(got.size(), 10 * kFramesPerStep * 2);
    EXPECT_LE(maxError(got.data(), want.data(), got.size()), 1e-6f);
    EXPECT_DOUBLE_EQ(s.time(), 10.0 * kFramesPerStep / kRate);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.underruns(), 0u);

    // Quarter volume, then muted: the sound scales, the position still moves.
    s.setVolume(0.25f);
    stepFrames(2);
    auto quiet = played();
    EXPECT_LE(maxError(quiet.data(), want.data() + got.size(), quiet.size(), 0.25f), 1e-6f);
    s.setMute(true);
    stepFrames(2);
    EXPECT_EQ(peak(played()), 0.0f);
    // The two muted steps count as well: 10 + 2 + 2 = 14 steps, or 11200 frames.
    EXPECT_DOUBLE_EQ(s.time(), 14.0 * kFramesPerStep / kRate);
    // Volume above full scale is clamped to 1 rather than refused.
    s.setVolume(7.0f);
    EXPECT_EQ(s.volume(), 1.0f);

    // A copy keeps the clip and the settings but starts stopped.
    auto* copy = engine.clone(s.gameObject()).getComponent<AudioSource>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->clip(), s.clip());
    EXPECT_TRUE(copy->mute());
    EXPECT_FALSE(copy->isPlaying());
    EXPECT_EQ(copy->time(), 0.0);
}

TEST_F(Playback, PauseKeepsThePositionSeekJumpsAndStopRewinds) {
    std::vector<float> want;
    auto& s = source(clip("seek", 2, kRate, 2.0, 440.0, 0.5, &want));
    s.play();
    stepFrames(3);
    // Drops the three audible steps, so that the next read covers the pause alone.
    played();
    s.pause();
    stepFrames(5);
    EXPECT_EQ(peak(played()), 0.0f);
    EXPECT_TRUE(s.isPaused());
    // The five paused steps add nothing: 3 x 800 / 48000 = 0.05 s.
    EXPECT_DOUBLE_EQ(s.time(), 3.0 * kFramesPerStep / kRate);

    s.play();
    stepFrames(1);
    auto resumed = played();
    EXPECT_LE(maxError(resumed.data(), want.data() + 3 * kFramesPerStep * 2, resumed.size()), 1e-6f);

    s.setTime(1.5);
    stepFrames(1);
    auto jumped = played();
    // 1.5 s at 48 kHz is frame 72000. The first sample out must be that one, so nothing decoded
    // ahead before the seek may still be heard.
    EXPECT_LE(maxError(jumped.data(), want.data() + 72000 * 2, jumped.size()), 1e-6f);
    EXPECT_DOUBLE_EQ(s.time(), 1.5 + static_cast<double>(kFramesPerStep) / kRate);

    // Positions outside the clip are clamped to its ends, 0 and 2 s here. NaN has no nearest end,
    // so it is logged and the position stays at the 2 s set just before.
    s.setTime(-3.0);
    EXPECT_EQ(s.time(), 0.0);
    s.setTime(99.0);
    EXPECT_EQ(s.time(), 2.0);
    s.setTime(std::nan(""));
    EXPECT_EQ(s.time(), 2.0);
    EXPECT_TRUE(log.contains(core::LogLevel::Warning, "time is not a number"));

    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0);
    stepFrames(1);
    EXPECT_EQ(peak(played()), 0.0f);
}

TEST_F(Playback, AClipThatEndsStopsAndRewindsWithoutUnderruns) {
    auto& s = source(clip("short", 2, kRate, 0.1, 440.0, 0.5));
    s.play();
    stepFrames(12);  // 0.2 s
    const auto got = played();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0);
    // Running out of samples at the clip's own end is not counted as an underrun.
    EXPECT_EQ(s.underruns(), 0u);
    // The clip's 0.1 s is 4800 frames, or 6 of the 12 steps: sound fills the first half of the
    // block and exact zeros the second.
    EXPECT_GT(peak({got.begin(), got.begin() + 4800 * 2}), 0.4f);
    EXPECT_EQ(peak({got.begin() + 4800 * 2, got.end()}), 0.0f);
}

TEST_F(Playback, AStarvedVoicePlaysSilenceCountsUnderrunsAndResumesAtTheNextSample) {
    std::vector<float> want;
    auto& s = source(clip("starve", 2, kRate, 2.0, 440.0, 0.5, &want));
    s.play();
    stepFrames(1);
    // Held after one normal step, so some sound is already decoded ahead. The 30 steps that follow
    // are 0.5 s of a 2 s clip, so the silence cannot come from the clip ending.
    mixer.holdDecoding(true);
    stepFrames(30);
    // What was decoded ahead has played, then silence; the position stops where the sound did.
    const auto starved = played();
    ASSERT_EQ(starved.size(), 31 * kFramesPerStep * 2);
    // Recovers the number of frames heard from the position in seconds; rounding keeps a tiny
    // floating-point error from losing a frame. It must lie strictly between 800 and 24800, which
    // proves that decoded-ahead sound was played and that it ran out.
    const auto heard = static_cast<std::size_t>(std::llround(s.time() * kRate));
    ASSERT_GT(heard, kFramesPerStep);
    ASSERT_LT(heard, 31 * kFramesPerStep);
    EXPECT_LE(maxError(starved.data(), want.data(), heard * 2), 1e-6f);
    EXPECT_EQ(peak({starved.begin() + static_cast<std::ptrdiff_t>(heard * 2), starved.end()}), 0.0f);
    EXPECT_GE(s.underruns(), 1u);
    // This is the only source, so the mixer's total equals its count.
    EXPECT_EQ(mixer.underruns(), s.underruns());
    EXPECT_TRUE(s.isPlaying());

    mixer.holdDecoding(false);
    const auto before = s.underruns();
    stepFrames(2);
    const auto resumed = played();
    // Playback goes on at the frame after the last one heard; the silent time is not skipped over
    // in the clip.
    EXPECT_LE(maxError(resumed.data(), want.data() + heard * 2, resumed.size()), 1e-6f);
    EXPECT_DOUBLE_EQ(s.time(), static_cast<double>(heard + 2 * kFramesPerStep) / kRate);
    EXPECT_EQ(s.underruns(), before);
}

TEST_F(Playback, MixesSeveralSourcesAndSpreadsMonoOverBothChannels) {
    std::vector<float> mono;
    std::vector<float> stereo;
    auto& a = source(clip("mono", 1, kRate, 1.0, 300.0, 0.25, &mono), "A");
    auto& b = source(clip("stereo", 2, kRate, 1.0, 700.0, 0.25, &stereo), "B");
    auto& hidden = source(clip("hidden", 2, kRate, 1.0, 900.0, 0.25), "Hidden");
    // A source on an inactive object adds nothing to the mix and its position stays at 0, even
    // after play.
    hidden.gameObject().setActive(false);
    a.play();
    b.play();
    hidden.play();
    stepFrames(2);
    const auto got = played();
    ASSERT_EQ(got.size(), 2 * kFramesPerStep * 2);
    float worst = 0.0f;
    // Each mono sample goes to both channels at full level, so output i * 2 + c is mono[i] plus
    // the stereo clip's own sample for that channel.
    for (std::size_t i = 0; i < got.size() / 2; ++i) {
        for (std::size_t c = 0; c < 2; ++c)
            worst = std::max(worst, std::fabs(got[i * 2 + c] - (mono[i] + stereo[i * 2 + c])));
    }
    EXPECT_LE(worst, 1e-6f);
    EXPECT_EQ(hidden.time(), 0.0);
}

TEST_F(Playback, AClipAtAnotherRateIsConvertedToTheOutputRate) {
    auto& s = source(clip("slow", 1, 22050, 1.0, 1500.0, 1.0));
    audio::OutputSpectrum spectrum(mixer);
    s.play();
    stepFrames(30);
    // 30 steps are 24000 output frames, or 0.5 s. The position is in clip time; dividing output
    // frames by the clip's 22050 Hz would give about 1.09 s.
    EXPECT_NEAR(s.time(), 0.5, 1e-9);
    std::vector<float> bins(1024);
    ASSERT_TRUE(spectrum.getSpectrum(bins.data(), 1024, audio::Window::Hann));
    // 1500 Hz falls on bin 64 of a 2048-point transform at 48 kHz: the pitch survived.
    const auto top = std::max_element(bins.begin(), bins.end()) - bins.begin();
    // Played without conversion, the tone would rise to about 3265 Hz and peak near bin 139.
    EXPECT_EQ(top, 64);
    EXPECT_NEAR(bins[64], 1.0f, 0.05f);
    EXPECT_EQ(s.underruns(), 0u);
}

TEST_F(Playback, BadClipsAndMissingFilesAreLoggedAndStaySilent) {
    auto& empty = source(nullptr, "Empty");
    empty.play();
    EXPECT_FALSE(empty.isPlaying());
    EXPECT_TRUE(log.contains(core::LogLevel::Warning, "no clip"));

    const std::string path = AudioTestFiles::scratchPath("vanishing.wav");
    ASSERT_TRUE(
        AudioTestFiles::write(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, kRate, std::vector<float>(9600, 0.5f)));
    auto& gone = source(AudioClip::fromFile(path), "Gone");
    // Removed after the clip was created but before play, so the failure comes when playing
    // starts.
    std::remove(path.c_str());
    gone.play();
    stepFrames(3);
    EXPECT_FALSE(gone.isPlaying());
    // One error in total, although three steps follow the failed start.
    EXPECT_EQ(log.count(core::LogLevel::Error), 1);
    EXPECT_EQ(peak(played()), 0.0f);
}

struct WindowCase {
    const char* name;
    audio::Window window;
};

class SpectrumWindows : public Playback, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(SpectrumWindows, AFullScaleSineReadsOneAtItsBinAndSilenceReadsZero) {
    audio::OutputSpectrum spectrum(mixer, 1);
    // Filled with -1 so that the zeros below must have been written by the call.
    std::vector<float> bins(1024, -1.0f);
    ASSERT_TRUE(spectrum.getSpectrum(bins.data(), 1024, GetParam().window));
    EXPECT_EQ(peak(bins), 0.0f);

    // Bin 64 of 2048 points at 48 kHz is 1500 Hz.
    source(clip("full", 2, kRate, 1.0, 1500.0, 1.0)).play();
    // 16000 frames, well over the 2048 the transform covers, so the silence before the tone has
    // left the window.
    stepFrames(20);
    ASSERT_TRUE(spectrum.getSpectrum(bins.data(), 1024, GetParam().window));
    EXPECT_NEAR(bins[64], 1.0f, 0.01f);
    // 64 whole periods fit the 2048 samples, so even the rectangular window leaks little. The bins
    // tested stay well clear of 64, where the other windows spread the peak.
    for (int k : {0, 10, 30, 100, 300, 1000}) EXPECT_LT(bins[static_cast<std::size_t>(k)], 0.01f) << k;
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpectrumWindows,
                         ::testing::Values(WindowCase{"rectangular", audio::Window::Rectangular},
                                           WindowCase{"triangle", audio::Window::Triangle},
                                           WindowCase{"hamming", audio::Window::Hamming},
                                           WindowCase{"hann", audio::Window::Hann},
                                           WindowCase{"blackman", audio::Window::Blackman},
                                           WindowCase{"blackman_harris", audio::Window::BlackmanHarris}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(Playback, SpectrumRejectsBadSampleCounts) {
    audio::OutputSpectrum spectrum(mixer);
    std::vector<float> bins(16384);
    // Zero, negative, not a power of two (100), and the powers of two just outside the accepted 64
    // to 8192. These five and the null buffer make the six warnings.
    for (int n : {0, 32, 100, 16384, -64}) EXPECT_FALSE(spectrum.getSpectrum(bins.data(), n, audio::Window::Hann)) << n;
    EXPECT_FALSE(spectrum.getSpectrum(nullptr, 1024, audio::Window::Hann));
    EXPECT_EQ(log.count(core::LogLevel::Warning), 6);
    for (int n : {64, 8192}) EXPECT_TRUE(spectrum.getSpectrum(bins.data(), n, audio::Window::Hann)) << n;
}

TEST(SdlAudioDevice, FallsBackToTheNullDeviceWithOneLogLine) {
    core::LogCapture log;
    // A driver name that doesn't exist makes opening fail on any machine, with or without sound
    // hardware.
    SDL_setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    auto device = audio::SdlAudioDevice::open(44100, 2);
    SDL_setenv("SDL_AUDIODRIVER", "", 1);
    ASSERT_NE(dynamic_cast<audio::NullAudioDevice*>(device.get()), nullptr);
    EXPECT_EQ(device->sampleRate(), 44100);
    EXPECT_EQ(log.countContaining("no device, using the null device"), 1);
    EXPECT_TRUE(log.contains(core::LogLevel::Warning, "no device, using the null device"));
}

TEST(SpscRing, KeepsOrderAcrossThreadsAndRefusesWhatDoesNotFit) {
    audio::SpscRing<int> ring(1000);
    // The requested 1000 is rounded up to a power of two. A push of 2000 then takes only the 1024
    // that fit and returns that count, and the pop leaves the ring empty for the threads.
    EXPECT_EQ(ring.capacity(), 1024u);
    std::vector<int> many(2000, 7);
    EXPECT_EQ(ring.push(many.data(), many.size()), 1024u);
    EXPECT_EQ(ring.pop(many.data(), many.size()), 1024u);

    // Far more than the 1024 slots, so the indices wrap many times. Blocks of 37 and 53 do not
    // divide 1024, so some straddle the wrap.
    constexpr int total = 200000;
    std::thread producer([&] {
        int next = 0;
        while (next < total) {
            int block[37];
            const int n = std::min(37, total - next);
            for (int i = 0; i < n; ++i) block[i] = next + i;
            // Advances only by what was accepted, and the next block starts again from there: with
            // 20 of 37 taken at 100, it begins at 120. A full ring returns 0 and the same block is
            // offered again.
            next += static_cast<int>(ring.push(block, static_cast<std::size_t>(n)));
        }
    });
    int expected = 0;
    bool inOrder = true;
    while (expected < total) {
        int block[53];
        const std::size_t got = ring.pop(block, 53);
        for (std::size_t i = 0; i < got; ++i) inOrder = inOrder && block[i] == expected++;
    }
    // Joined before the ring is checked and goes out of scope, since the producer holds it by
    // reference.
    producer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(ring.size(), 0u);
}

}  // namespace
