#include "AudioTestFiles.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mp3Decoder.h"
#include "platform/audio/WavDecoder.h"
#include "platform/core/LogCapture.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using audio::Decoder;
using audio_test::AudioTestFiles;

constexpr int kRate = 22050;
constexpr int kChannels = 2;
constexpr std::size_t kFrames = 5000;

float maxError(const float* a, const float* b, std::size_t n) {
    float worst = 0.0f;
    for (std::size_t i = 0; i < n; ++i) worst = std::max(worst, std::fabs(a[i] - b[i]));
    return worst;
}

// ADPCM stores whole blocks, so its length rounds up to the block.
void expectDecodes(Decoder& d, const std::vector<float>& want, float tolerance, bool blockPadded = false) {
    ASSERT_EQ(d.channels(), kChannels);
    ASSERT_EQ(d.sampleRate(), kRate);
    const std::size_t length = d.lengthFrames();
    if (blockPadded) {
        ASSERT_GE(length, kFrames);
        ASSERT_LT(length, kFrames + 2048);
    } else {
        ASSERT_EQ(length, kFrames);
    }
    EXPECT_DOUBLE_EQ(d.lengthSeconds(), static_cast<double>(length) / kRate);

    std::vector<float> got(length * kChannels + 64);
    ASSERT_EQ(d.read(got.data(), length + 32), length);
    // ADPCM's step size adapts over the first samples; after that it follows the wave.
    const std::size_t settle = blockPadded ? 256 * kChannels : 0;
    EXPECT_LE(maxError(got.data() + settle, want.data() + settle, want.size() - settle), tolerance);
    EXPECT_EQ(d.read(got.data(), 10), 0u);

    ASSERT_TRUE(d.seek(4000));
    ASSERT_EQ(d.read(got.data(), 1000), 1000u);
    EXPECT_LE(maxError(got.data(), want.data() + 4000 * kChannels, 1000 * kChannels), tolerance);
    EXPECT_FALSE(d.seek(length + 1));
}

struct WavCase {
    const char* name;
    int format;
    float tolerance;
    bool blockPadded = false;
};

class WavFormats : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavFormats, DecodeFromFileAndFromMemoryToTheWrittenSamples) {
    const WavCase& c = GetParam();
    const auto want = AudioTestFiles::sine(kChannels, kRate, kFrames, 440.0, 0.5);
    const std::string path = AudioTestFiles::scratchPath(std::string(c.name) + ".wav");
    ASSERT_TRUE(AudioTestFiles::write(path, c.format, kChannels, kRate, want));

    std::string error;
    auto fromFile = audio::WavDecoder::openFile(path, error);
    ASSERT_TRUE(fromFile) << error;
    expectDecodes(*fromFile, want, c.tolerance, c.blockPadded);

    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(AudioTestFiles::readBytes(path));
    auto fromMemory = audio::WavDecoder::openMemory(bytes, error);
    ASSERT_TRUE(fromMemory) << error;
    expectDecodes(*fromMemory, want, c.tolerance, c.blockPadded);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, WavFormats,
    ::testing::Values(WavCase{"pcm8", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1.0f / 100},
                      WavCase{"pcm16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1.0f / 30000},
                      WavCase{"pcm24", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1e-6f},
                      WavCase{"pcm32", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 1e-7f},
                      WavCase{"float", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 0.0f},
                      WavCase{"extensible", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 1e-6f},
                      WavCase{"ima_adpcm", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 0.05f, true},
                      WavCase{"ms_adpcm", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 0.05f, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WavDecoder, ReadsAHandWrittenRiffHeader) {
    const auto want = AudioTestFiles::sine(kChannels, kRate, kFrames, 1000.0, 0.8);
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(AudioTestFiles::handMadeWav16(kChannels, kRate, want));
    std::string error;
    auto d = audio::WavDecoder::openMemory(bytes, error);
    ASSERT_TRUE(d) << error;
    expectDecodes(*d, want, 1.0f / 16000);
}

TEST(WavDecoder, RefusesAHeaderWhoseSamplesNeverCame) {
    auto wav = AudioTestFiles::handMadeWav16(kChannels, kRate, AudioTestFiles::sine(kChannels, kRate, 100, 440.0, 0.5));
    for (std::size_t kept : {44u, 46u}) {  // no sample, half a sample
        auto bytes = std::make_shared<const std::vector<std::uint8_t>>(wav.begin(), wav.begin() + kept);
        std::string error;
        EXPECT_FALSE(audio::WavDecoder::openMemory(bytes, error)) << kept;
        EXPECT_NE(error.find("no audio frames"), std::string::npos) << error;
    }
}

// Writes a 44.1 kHz stereo sine as MP3 with libsndfile (which encodes through LAME).
std::shared_ptr<const std::vector<std::uint8_t>> encodeMp3(std::vector<float>& want, std::size_t frames) {
    want = AudioTestFiles::sine(2, 44100, frames, 440.0, 0.5);
    const std::string path = AudioTestFiles::scratchPath("sine.mp3");
    if (!AudioTestFiles::write(path, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2, 44100, want)) return nullptr;
    return std::make_shared<const std::vector<std::uint8_t>>(AudioTestFiles::readBytes(path));
}

TEST(Mp3Decoder, DecodesGaplessToTheExactLengthAndSeeksToAFrame) {
    constexpr std::size_t frames = 44100;
    std::vector<float> want;
    auto bytes = encodeMp3(want, frames);
    if (!bytes) GTEST_SKIP() << "no MP3 encoder in this libsndfile";

    std::string error;
    auto fromFile = audio::Mp3Decoder::openFile(AudioTestFiles::scratchPath("sine.mp3"), error);
    ASSERT_TRUE(fromFile) << error;
    auto d = audio::Mp3Decoder::openMemory(bytes, error);
    ASSERT_TRUE(d) << error;
    for (Decoder* dec : {static_cast<Decoder*>(fromFile.get()), static_cast<Decoder*>(d.get())}) {
        EXPECT_EQ(dec->channels(), 2);
        EXPECT_EQ(dec->sampleRate(), 44100);
        EXPECT_EQ(dec->lengthFrames(), frames);
    }

    std::vector<float> got(frames * 2 + 2000);
    ASSERT_EQ(d->read(got.data(), frames + 1000), frames);
    // Gapless: no encoder delay, so the decoded wave lines up with the original.
    EXPECT_LE(maxError(got.data() + 2000, want.data() + 2000, (frames - 4000) * 2), 0.05f);

    ASSERT_TRUE(d->seek(30000));
    ASSERT_EQ(d->read(got.data(), 1000), 1000u);
    EXPECT_LE(maxError(got.data(), want.data() + 30000 * 2, 2000), 0.05f);

    // A clip recognises downloaded bytes as MP3 by their content.
    auto clip = audio::AudioClip::fromBytes("download", bytes);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->lengthFrames(), frames);
}

TEST(AudioClip, DescribesTheTrackAndOpensIndependentDecoders) {
    const auto want = AudioTestFiles::sine(kChannels, kRate, kFrames, 440.0, 0.5);
    const std::string path = AudioTestFiles::scratchPath("clip.wav");
    ASSERT_TRUE(AudioTestFiles::write(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, kChannels, kRate, want));

    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(AudioTestFiles::readBytes(path));
    for (auto clip : {audio::AudioClip::fromFile(path), audio::AudioClip::fromBytes("downloaded", bytes)}) {
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->channels(), kChannels);
        EXPECT_EQ(clip->sampleRate(), kRate);
        EXPECT_EQ(clip->lengthFrames(), kFrames);
        std::string error;
        auto a = clip->openDecoder(error);
        auto b = clip->openDecoder(error);
        ASSERT_TRUE(a && b) << error;
        std::vector<float> bufA(200), bufB(200);
        ASSERT_EQ(a->read(bufA.data(), 100), 100u);  // a moves on; b still starts at 0
        ASSERT_EQ(b->read(bufB.data(), 100), 100u);
        EXPECT_EQ(bufA, bufB);
    }
    EXPECT_EQ(audio::AudioClip::fromFile(path)->name(), "clip.wav");
}

TEST(AudioClip, UndecodableDataGivesAnErrorAndNoClip) {
    core::LogCapture log;
    const std::string text = AudioTestFiles::scratchPath("notes.txt");
    AudioTestFiles::writeBytes(text, std::vector<std::uint8_t>(5000, 'x'));
    auto wav = AudioTestFiles::handMadeWav16(1, kRate, std::vector<float>(1000, 0.1f));
    wav.resize(20);  // a RIFF header cut short
    const std::string paths[] = {"", AudioTestFiles::scratchPath("missing.wav"), text};
    for (const std::string& path : paths) {
        std::string error;
        EXPECT_FALSE(audio::AudioClip::fromFile(path, &error)) << path;
        EXPECT_FALSE(error.empty()) << path;
    }
    const std::vector<std::uint8_t> datas[] = {{}, std::vector<std::uint8_t>(5000, 'x'), wav,
                                               std::vector<std::uint8_t>(4096, 0)};
    for (const auto& data : datas) {
        std::string error;
        EXPECT_FALSE(audio::AudioClip::fromBytes("bad", std::make_shared<const std::vector<std::uint8_t>>(data), &error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(audio::AudioClip::fromBytes("null", nullptr));
    EXPECT_EQ(log.count(core::LogLevel::Error), 8);
    EXPECT_TRUE(log.contains("cannot load clip 'bad'"));
}

}  // namespace
