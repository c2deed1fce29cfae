/*
 * Checks the WAV and MP3 decoders, and the clips built on them, against audio the tests make
 * themselves and so know sample by sample. Most tests encode a signal, open it from a file and
 * from memory, read it to the end, then seek and compare within a tolerance. For MP3 tags, one
 * encoded stream is edited into variants, and each is held against a decoder that scanned every
 * frame. Joined streams of different formats are judged by duration and pitch instead. The MP3
 * tests skip when libsndfile has no encoder.
 */
#include "AudioTestFiles.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mp3Decoder.h"
#include "platform/audio/WavDecoder.h"
#include "platform/core/LogCapture.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>
#include <ostream>
#include <random>

namespace {

using audio::Decoder;
using audio_test::AudioTestFiles;

constexpr int kRate = 22050;
constexpr int kChannels = 2;
// The shared check seeks to frame 4000 and reads 1000 more, so this can't go below 5000.
constexpr std::size_t kFrames = 5000;

// The count is in samples, not frames, so callers multiply by the channels.
float maxError(const float* a, const float* b, std::size_t n) {
    float worst = 0.0f;
    for (std::size_t i = 0; i < n; ++i) worst = std::max(worst, std::fabs(a[i] - b[i]));
    return worst;
}

// ADPCM stores whole blocks, so its length rounds up to the block.
void expectDecodes(Decoder& d, const std::vector<float>& want, float tolerance, bool blockPadded = false) {
    // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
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

    // The 64 spare samples hold the 32 stereo frames that the read below asks for beyond the end.
    std::vector<float> got(length * kChannels + 64);
    // Asks for more than there is, and must get exactly the announced length back.
    ASSERT_EQ(d.read(got.data(), length + 32), length);
    // ADPCM's step size adapts over the first samples; after that it follows the wave.
    const std::size_t settle = blockPadded ? 256 * kChannels : 0;
    // Compares as many samples as were written, so the padding of a block format after them is
    // left out.
    EXPECT_LE(maxError(got.data() + settle, want.data() + settle, want.size() - settle), tolerance);
    EXPECT_EQ(d.read(got.data(), 10), 0u);

    // The decoder stands at its end here, so this also shows that a seek brings it back to life.
    // The 1000 frames read next are the last ones that were written.
    ASSERT_TRUE(d.seek(4000));
    ASSERT_EQ(d.read(got.data(), 1000), 1000u);
    EXPECT_LE(maxError(got.data(), want.data() + 4000 * kChannels, 1000 * kChannels), tolerance);
    // One frame past the length must be refused, not clamped to the end.
    EXPECT_FALSE(d.seek(length + 1));
}

struct WavCase {
    const char* name;
    int format;
    float tolerance;
    bool blockPadded = false;
};

class WavFormats : public ::testing::TestWithParam<WavCase> {};

// Both ways of opening get the same bytes and go through the same check, so a difference between
// them shows as a failure of one.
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

// The tolerances follow the sample size: a step is 1/128 with 8 bits, under the 1/100 allowed, and
// 1/32768 with 16 bits, under 1/30000. Floats must come back unchanged. The case names become test
// names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, WavFormats,
                         ::testing::Values(WavCase{"pcm8", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1.0f / 100},
                                           WavCase{"pcm16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1.0f / 30000},
                                           WavCase{"pcm24", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1e-6f},
                                           WavCase{"pcm32", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 1e-7f},
                                           WavCase{"float", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 0.0f},
                                           WavCase{"extensible", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 1e-6f},
                                           WavCase{"ima_adpcm", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 0.05f, true},
                                           WavCase{"ms_adpcm", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 0.05f, true}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(WavDecoder, ReadsAHandWrittenRiffHeader) {
    const auto want = AudioTestFiles::sine(kChannels, kRate, kFrames, 1000.0, 0.8);
    auto bytes =
        std::make_shared<const std::vector<std::uint8_t>>(AudioTestFiles::handMadeWav16(kChannels, kRate, want));
    std::string error;
    auto d = audio::WavDecoder::openMemory(bytes, error);
    ASSERT_TRUE(d) << error;
    // About two 16-bit steps: 2/32768 is just under 1/16000.
    expectDecodes(*d, want, 1.0f / 16000);
}

TEST(WavDecoder, RefusesAHeaderWhoseSamplesNeverCame) {
    auto wav = AudioTestFiles::handMadeWav16(kChannels, kRate, AudioTestFiles::sine(kChannels, kRate, 100, 440.0, 0.5));
    // The header takes 44 bytes and still announces 400 bytes of samples. Keeping 46 leaves one
    // 16-bit value, which is one channel of a stereo frame.
    for (std::size_t kept : {44u, 46u}) {  // no sample, half a sample
        auto bytes = std::make_shared<const std::vector<std::uint8_t>>(wav.begin(), wav.begin() + kept);
        std::string error;
        EXPECT_FALSE(audio::WavDecoder::openMemory(bytes, error)) << kept;
        EXPECT_NE(error.find("no audio frames"), std::string::npos) << error;
    }
}

// Writes a 44.1 kHz stereo sine as MP3 with libsndfile (which encodes through LAME).
std::shared_ptr<const std::vector<std::uint8_t>> encodeMp3(std::vector<float>& want, std::size_t frames) {
    // The caller's vector receives the original wave for comparison; a null result means there is
    // no encoder.
    want = AudioTestFiles::sine(2, 44100, frames, 440.0, 0.5);
    const std::string path = AudioTestFiles::scratchPath("sine.mp3");
    if (!AudioTestFiles::write(path, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2, 44100, want)) return nullptr;
    return std::make_shared<const std::vector<std::uint8_t>>(AudioTestFiles::readBytes(path));
}

// Checks the length from both sources, then the samples from memory. The first comparison runs
// from frame 1000 to frame 41100, leaving out both ends of the track.
TEST(Mp3Decoder, DecodesGaplessToTheExactLengthAndSeeksToAFrame) {
    constexpr std::size_t frames = 44100;
    std::vector<float> want;
    auto bytes = encodeMp3(want, frames);
    if (!bytes) GTEST_SKIP() << "no MP3 encoder in this libsndfile";

    std::string error;
    // Opens the file that the helper above left in the scratch folder, so the two names must stay
    // the same.
    auto fromFile = audio::Mp3Decoder::openFile(AudioTestFiles::scratchPath("sine.mp3"), error);
    ASSERT_TRUE(fromFile) << error;
    auto d = audio::Mp3Decoder::openMemory(bytes, error);
    ASSERT_TRUE(d) << error;
    for (Decoder* dec : {static_cast<Decoder*>(fromFile.get()), static_cast<Decoder*>(d.get())}) {
        EXPECT_EQ(dec->channels(), 2);
        EXPECT_EQ(dec->sampleRate(), 44100);
        EXPECT_EQ(dec->lengthFrames(), frames);
    }

    // The 2000 spare samples are the 1000 stereo frames asked for beyond the end.
    std::vector<float> got(frames * 2 + 2000);
    ASSERT_EQ(d->read(got.data(), frames + 1000), frames);
    // Gapless: no encoder delay, so the decoded wave lines up with the original.
    EXPECT_LE(maxError(got.data() + 2000, want.data() + 2000, (frames - 4000) * 2), 0.05f);

    // A seek back from the end of the track. The comparison after it starts at exactly frame
    // 30000, so a landing some frames off would show.
    ASSERT_TRUE(d->seek(30000));
    ASSERT_EQ(d->read(got.data(), 1000), 1000u);
    EXPECT_LE(maxError(got.data(), want.data() + 30000 * 2, 2000), 0.05f);

    // A clip recognises downloaded bytes as MP3 by their content.
    auto clip = audio::AudioClip::fromBytes("download", bytes);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->lengthFrames(), frames);
}

using Bytes = std::vector<std::uint8_t>;
using LengthFrom = audio::Mp3Decoder::LengthFrom;

// Three seconds of two tones and noise through libsndfile's LAME encoder, which writes an Info
// (CBR) or Xing (VBR) tag with LAME's gapless fields as the first frame. Empty without an MP3
// encoder. Noise makes a position off by one sample show.
Bytes encodeTagged(int channels, int rate, int bitrateMode, const std::string& name) {
    const auto frames = static_cast<std::size_t>(3 * rate);
    std::vector<float> samples(frames * static_cast<std::size_t>(channels));
    // A fixed seed, so each run encodes the same noise.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> noise(-0.05f, 0.05f);
    for (std::size_t i = 0; i < frames; ++i) {
        const double phase = 2 * std::numbers::pi * static_cast<double>(i) / rate;
        for (int c = 0; c < channels; ++c) {
            // Channel 0 carries 330 Hz and channel 1 440 Hz, so swapped channels don't match. The
            // sum peaks at 0.3 + 0.2 plus 0.05 of noise, well short of clipping.
            const double tones = 0.3 * std::sin(phase * (330 + 110 * c)) + 0.2 * std::sin(phase * 1250);
            samples[i * channels + c] = static_cast<float>(tones) + noise(random);
        }
    }
    const std::string path = AudioTestFiles::scratchPath(name);
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return {};
    // Has to come before the first write, when the encoder is set up.
    sf_command(f, SFC_SET_BITRATE_MODE, &bitrateMode, sizeof bitrateMode);
    sf_writef_float(f, samples.data(), static_cast<sf_count_t>(frames));
    sf_close(f);
    return AudioTestFiles::readBytes(path);
}

// The size of the layer III frame whose header starts at `at` (no free format).
std::size_t frameBytes(const Bytes& b, std::size_t at) {
    // Bitrates by the header's index, for MPEG 1 and for the lower versions. Index 0 stands for
    // free format and has no size to compute; index 15 is past the table and makes at() throw.
    static constexpr std::array<int, 15> kbps1 = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static constexpr std::array<int, 15> kbps2 = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static constexpr std::array<int, 3> rates = {44100, 48000, 32000};
    // Version bits: 3 is MPEG 1, 2 is MPEG 2 and 0 is MPEG 2.5, whose rates are a half and a
    // quarter of the table's.
    const int version = (b.at(at + 1) >> 3) & 3;
    const bool mpeg1 = version == 3;
    const int rate = rates.at((b.at(at + 2) >> 2) & 3) >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const int kbps = (mpeg1 ? kbps1 : kbps2).at(b.at(at + 2) >> 4);
    // 128 kbps at 44100 Hz gives 144000 * 128 / 44100 = 417 bytes, rounded down, or 418 with the
    // padding bit set. The case without a tag cuts this many bytes off the front, as the tag is
    // the whole first frame.
    return static_cast<std::size_t>((mpeg1 ? 144000 : 72000) * kbps / rate + ((b.at(at + 2) >> 1) & 1));
}

std::size_t offsetOf(const Bytes& b, const char* text) {
    // Adding 4 on the left instead of subtracting it on the right keeps the unsigned sum from
    // wrapping when the data is shorter than the text.
    for (std::size_t i = 0; i + 4 <= std::min<std::size_t>(b.size(), 4096); ++i) {
        if (std::memcmp(b.data() + i, text, 4) == 0) return i;
    }
    // Not found gives the size, which is no valid index: a checked access with it throws instead
    // of changing a wrong byte.
    return b.size();
}

// One variant of an encoded stream. The function gets the stream as the encoder wrote it and
// returns the bytes to test, so the cases need no stored files.
struct TagCase {
    const char* name;
    int channels;
    int rate;
    int bitrateMode;
    std::function<Bytes(const Bytes& tagged)> make;
    LengthFrom opened;    // how opening the data finds the length
    LengthFrom playback;  // how a clip's decoder for playback does
    // libmpg123 seeks in joined tracks by the first one's frame numbers, scanned or not: there
    // the seeks are checked against a scanned decoder's seeks instead of the decoded track.
    bool seeksMatchDecoding = true;
};
// GoogleTest finds this by its name and prints the case's name in a failure, where it would
// otherwise dump the raw bytes of the struct.
void PrintTo(const TagCase& c, std::ostream* os) { *os << c.name; }

Bytes same(const Bytes& b) { return b; }

// A tag that agrees with the data is used both times. Without any tag, opening scans and playback
// is handed the length. Where a tag is incomplete or contradicts the data, or junk comes first,
// playback scans again.
const TagCase kTagCases[] = {
    {"cbr_info_tag", 2, 44100, SF_BITRATE_MODE_CONSTANT, same, LengthFrom::Tag, LengthFrom::Tag},
    {"vbr_xing_tag", 2, 44100, SF_BITRATE_MODE_VARIABLE, same, LengthFrom::Tag, LengthFrom::Tag},
    {"mono_mpeg2_vbr", 1, 22050, SF_BITRATE_MODE_VARIABLE, same, LengthFrom::Tag, LengthFrom::Tag},
    {"id3v2_in_front", 2, 44100, SF_BITRATE_MODE_CONSTANT,
     [](const Bytes& b) {
         // The size is written 7 bits a byte: 7 * 128 + 104 = 1000. With the ten header bytes the
         // tag ends at byte 1010, where the MP3 begins.
         Bytes out = {'I', 'D', '3', 3, 0, 0, 0, 0, 7, 104};  // a 1000-byte body
         out.resize(1010, 0);
         out.insert(out.end(), b.begin(), b.end());
         return out;
     },
     LengthFrom::Tag, LengthFrom::Tag},
    {"id3v1_at_end", 2, 44100, SF_BITRATE_MODE_VARIABLE,
     [](const Bytes& b) {
         Bytes out = b;
         // An ID3v1 tag is 128 bytes at the very end: these three letters and 125 more.
         out.insert(out.end(), {'T', 'A', 'G'});
         out.resize(out.size() + 125, ' ');
         return out;
     },
     LengthFrom::Tag, LengthFrom::Tag},
    {"no_tag", 2, 44100, SF_BITRATE_MODE_VARIABLE,
     [](const Bytes& b) { return Bytes(b.begin() + static_cast<std::ptrdiff_t>(frameBytes(b, 0)), b.end()); },
     LengthFrom::Scan, LengthFrom::Caller},
    {"tag_without_lame_fields", 2, 44100, SF_BITRATE_MODE_CONSTANT,
     [](const Bytes& b) {
         Bytes out = b;
         // Overwriting the first letter hides the encoder's fields while the Info tag around them
         // stays. If the text weren't there, at() would throw.
         out.at(offsetOf(out, "LAME")) = 0;
         return out;
     },
     LengthFrom::Scan, LengthFrom::Scan},
    // Seeking into the frames such a tag claims would never reach one.
    {"frame_count_beyond_the_data", 2, 44100, SF_BITRATE_MODE_CONSTANT,
     [](const Bytes& b) {
         Bytes out = b;
         // The four letters and four bytes of flags come before the frame count, hence 8.
         const std::size_t frames = offsetOf(out, "Info") + 8;  // after the flags, which announce it
         // Writes 0x0fffffff, high byte first: over 268 million frames, far more than three
         // seconds hold.
         for (std::size_t i = 0; i < 4; ++i) out.at(frames + i) = i == 0 ? 0x0f : 0xff;
         return out;
     },
     LengthFrom::Scan, LengthFrom::Scan},
    {"cut_short_of_the_tag", 2, 44100, SF_BITRATE_MODE_VARIABLE,
     [](const Bytes& b) { return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(b.size() * 6 / 10)); },
     LengthFrom::Scan, LengthFrom::Scan},
    {"two_tracks_joined", 2, 44100, SF_BITRATE_MODE_CONSTANT,
     [](const Bytes& b) {
         // The second copy brings its own tag along in the middle, while the first tag knows only
         // its own half.
         Bytes out = b;
         out.insert(out.end(), b.begin(), b.end());
         return out;
     },
     LengthFrom::Scan, LengthFrom::Scan, false},
    {"junk_in_front", 2, 44100, SF_BITRATE_MODE_CONSTANT,
     [](const Bytes& b) {
         // A frame header starts with 0xff, so none of these bytes can pass for one, and the
         // decoder has to look past all 300.
         Bytes out(300, 0x55);
         out.insert(out.end(), b.begin(), b.end());
         return out;
     },
     LengthFrom::Scan, LengthFrom::Scan},
};

class Mp3Tags : public ::testing::TestWithParam<TagCase> {
protected:
    // Encodes the base stream, turns it into the case's variant and keeps that both in memory and
    // as a file. A skip in here also keeps the test body from running.
    void SetUp() override {
        const TagCase& c = GetParam();
        const Bytes tagged = encodeTagged(c.channels, c.rate, c.bitrateMode, "tagged.mp3");
        if (tagged.empty()) GTEST_SKIP() << "no MP3 encoder in this libsndfile";
        // Makes sure that the encoder wrote the expected kind of tag; otherwise the variants would
        // be edits of something else.
        ASSERT_LT(offsetOf(tagged, c.bitrateMode == SF_BITRATE_MODE_CONSTANT ? "Info" : "Xing"), tagged.size());
        bytes = std::make_shared<const Bytes>(c.make(tagged));
        path = AudioTestFiles::scratchPath(std::string(c.name) + ".mp3");
        AudioTestFiles::writeBytes(path, *bytes);
        std::string error;
        // Told to scan whatever the tag says, so that its length doesn't depend on the logic under
        // test.
        reference = audio::Mp3Decoder::openFile(path, error, {.alwaysScan = true});
        ASSERT_TRUE(reference) << error;
        ASSERT_EQ(reference->lengthFrom(), LengthFrom::Scan);
    }

    // The whole track and then nothing more.
    static std::vector<float> decodeAll(Decoder& d) {
        // Room for 5000 frames beyond the announced length, so a decoder that runs on too long
        // shows as a longer result instead of being cut off.
        std::vector<float> all((d.lengthFrames() + 5000) * static_cast<std::size_t>(d.channels()));
        // Shrinks the result to what was really read. The decoder is left at its end, so it needs
        // a seek before it can be read again.
        all.resize(d.read(all.data(), d.lengthFrames() + 5000) * static_cast<std::size_t>(d.channels()));
        return all;
    }

    std::shared_ptr<const Bytes> bytes;
    std::string path;
    std::unique_ptr<audio::Mp3Decoder> reference;
};

// Opened with default options, each variant must report where its length came from and agree with
// the scanned one, whether it took the short way or not.
TEST_P(Mp3Tags, OpenToTheLengthAFullScanFinds) {
    const TagCase& c = GetParam();
    std::string error;
    auto fromFile = audio::Mp3Decoder::openFile(path, error);
    ASSERT_TRUE(fromFile) << error;
    auto fromMemory = audio::Mp3Decoder::openMemory(bytes, error);
    ASSERT_TRUE(fromMemory) << error;
    for (audio::Mp3Decoder* d : {fromFile.get(), fromMemory.get()}) {
        EXPECT_EQ(d->lengthFrom(), c.opened);
        EXPECT_EQ(d->lengthFrames(), reference->lengthFrames());
        EXPECT_EQ(d->channels(), c.channels);
        EXPECT_EQ(d->sampleRate(), c.rate);
    }
    // Three seconds, so 132300 frames at 44100 Hz and 66150 at 22050 Hz.
    if (c.opened == LengthFrom::Tag) {
        // The encoder's input, exactly: the tag's delay and padding are trimmed.
        EXPECT_EQ(fromFile->lengthFrames(), static_cast<std::uint64_t>(3 * c.rate));
    }
}

// The clip's decoder does not scan where the scan would change nothing, and then decodes and
// seeks to the samples the scanned decoder gives. Where the two sit in libmpg123's synthesis
// ring can differ, which moves the last bit of a float (MPEG 2 streams); a sample off by one
// would be off by far more than the tolerance. Seeks go forward past what libmpg123 has
// indexed so far, back, and to the last frames.
TEST_P(Mp3Tags, PlaybackDecodesAndSeeksLikeTheScannedDecoder) {
    const TagCase& c = GetParam();
    constexpr float kRounding = 1e-5f;
    const std::vector<float> want = decodeAll(*reference);
    const std::size_t length = reference->lengthFrames();
    const auto ch = static_cast<std::size_t>(c.channels);
    ASSERT_EQ(want.size(), length * ch);
    // For 132300 frames these are 88200, 26460 and 131300. The last leaves exactly the 1000 frames
    // that are read after it, so the track must be over then.
    const std::size_t seeks[] = {length * 2 / 3, length / 5, length - 1000};
    // Three blocks of 1000 frames, one for each seek, in the same order.
    std::vector<float> wantAfterSeek(3000 * ch);
    for (std::size_t i = 0; i < 3; ++i) {
        float* out = wantAfterSeek.data() + i * 1000 * ch;
        if (c.seeksMatchDecoding) {
            std::copy_n(want.begin() + static_cast<std::ptrdiff_t>(seeks[i] * ch), 1000 * ch, out);
        } else {
            // The reference was read to its end above, so each block is sought before it is read.
            ASSERT_TRUE(reference->seek(seeks[i]));
            ASSERT_EQ(reference->read(out, 1000), 1000u);
        }
    }

    for (auto clip : {audio::AudioClip::fromFile(path), audio::AudioClip::fromBytes("download", bytes)}) {
        ASSERT_TRUE(clip);
        ASSERT_EQ(clip->lengthFrames(), length);
        std::string error;
        auto whole = clip->openDecoder(error);
        ASSERT_TRUE(whole) << error;
        // Casting to a reference throws if the clip chose another kind of decoder, which fails the
        // test.
        EXPECT_EQ(dynamic_cast<audio::Mp3Decoder&>(*whole).lengthFrom(), c.playback);
        EXPECT_EQ(whole->lengthFrames(), length);
        const std::vector<float> got = decodeAll(*whole);
        ASSERT_EQ(got.size(), want.size());
        EXPECT_LE(maxError(got.data(), want.data(), want.size()), kRounding);

        // A second, fresh decoder: the first has been through the whole track, and its seeks could
        // lean on what it learned there.
        auto seeking = clip->openDecoder(error);
        ASSERT_TRUE(seeking) << error;
        std::vector<float> part(1000 * ch);
        for (std::size_t i = 0; i < 3; ++i) {
            ASSERT_TRUE(seeking->seek(seeks[i])) << seeks[i];
            ASSERT_EQ(seeking->read(part.data(), 1000), 1000u) << seeks[i];
            EXPECT_LE(maxError(part.data(), wantAfterSeek.data() + i * 1000 * ch, 1000 * ch), kRounding) << seeks[i];
        }
        // In joined tracks a seek may land elsewhere, so only the other cases can promise that the
        // last block ends the track.
        if (c.seeksMatchDecoding) {
            EXPECT_EQ(seeking->read(part.data(), 10), 0u);
        }
        EXPECT_FALSE(seeking->seek(length + 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, Mp3Tags, ::testing::ValuesIn(kTagCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

// The tone's frequency in Hz over `frames` frames of channel 0 from `first`, by its rising
// zero crossings.
double toneHz(const std::vector<float>& all, int channels, int rate, std::size_t first, std::size_t frames) {
    // One rising crossing is one period: 330 of them in half a second make 660 Hz. A crossing more
    // or less moves that result by 2 Hz, which the 3% allowed by the caller covers.
    int rising = 0;
    const auto ch = static_cast<std::size_t>(channels);
    for (std::size_t i = first + 1; i < first + frames; ++i) {
        // Zero counts as positive, so a sample that is exactly zero on the way up is counted once
        // and not twice.
        if (all[(i - 1) * ch] < 0.0f && all[i * ch] >= 0.0f) ++rising;
    }
    return rising * static_cast<double>(rate) / static_cast<double>(frames);
}

struct JoinCase {
    const char* name;
    std::vector<AudioTestFiles::Mp3Part> parts;
};
void PrintTo(const JoinCase& c, std::ostream* os) { *os << c.name; }

class Mp3Joins : public ::testing::TestWithParam<JoinCase> {};

// A stream that changes rate or channels where one MP3 ends and the next begins keeps the
// first part's format to its end: every part plays at its own pitch and for its own time. The
// frame scan gets such a stream's length wrong; decoding it to the end gives the real one.
TEST_P(Mp3Joins, AStreamThatChangesFormatPlaysOnInItsFirstFormat) {
    const JoinCase& c = GetParam();
    const std::string path = AudioTestFiles::scratchPath(std::string(c.name) + ".mp3");
    if (!AudioTestFiles::joinedMp3(path, c.parts)) GTEST_SKIP() << "no MP3 encoder in this libsndfile";
    const auto& first = c.parts.front();
    for (auto clip :
         {audio::AudioClip::fromFile(path),
          audio::AudioClip::fromBytes("download", std::make_shared<const Bytes>(AudioTestFiles::readBytes(path)))}) {
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->channels(), first.channels);
        EXPECT_EQ(clip->sampleRate(), first.rate);
        std::string error;
        auto d = clip->openDecoder(error);
        ASSERT_TRUE(d) << error;
        // Ten seconds of room, where the longest case lasts about two. The clip's own length can't
        // size this buffer, as it is wrong for these streams.
        const std::size_t room = 10 * static_cast<std::size_t>(first.rate);
        std::vector<float> all(room * static_cast<std::size_t>(first.channels));
        const std::size_t frames = d->read(all.data(), room);
        // Nothing more may come, which shows that the read above reached the real end and wasn't
        // stopped by the buffer.
        EXPECT_EQ(d->read(all.data(), 100), 0u);
        // Each part as long as it was written, give or take its encoder delay and padding.
        double seconds = 0.0;
        for (const auto& part : c.parts) seconds += part.seconds;
        // Allows 0.06 s for each part, so 0.12 s for two.
        EXPECT_NEAR(static_cast<double>(frames) / first.rate, seconds, 0.06 * static_cast<double>(c.parts.size()));
        // Guards the test itself: the scanned length has to be off by more than a twentieth of a
        // second, or 2205 frames at 44100 Hz.
        EXPECT_GT(std::fabs(static_cast<double>(frames) - static_cast<double>(clip->lengthFrames())), 0.05 * first.rate)
            << "the scan found the real length: this stream does not test what it should";
        // The middle half of every part sounds at that part's pitch.
        double start = 0.0;
        for (const auto& part : c.parts) {
            // Positions use the first part's rate, since the output keeps it throughout. A
            // one-second part starting at 1.0 s is measured from frame 55125 for 22050 frames at
            // 44100 Hz. The quarter left out on each side keeps the joins out of the count.
            const auto from = static_cast<std::size_t>((start + part.seconds / 4) * first.rate);
            const auto count = static_cast<std::size_t>(part.seconds / 2 * first.rate);
            // The buffer is larger than the track, so without this check the silence behind it
            // could be measured.
            ASSERT_LE(from + count, frames);
            EXPECT_NEAR(toneHz(all, first.channels, first.rate, from, count), part.hz, part.hz * 0.03) << start;
            start += part.seconds;
        }
    }
}

// The cases cover a drop and a rise in both rate and channels, and two rate changes in one stream.
INSTANTIATE_TEST_SUITE_P(
    Streams, Mp3Joins,
    ::testing::Values(JoinCase{"stereo_44k_then_mono_22k", {{2, 44100, 1.0, 440.0}, {1, 22050, 1.0, 660.0}}},
                      JoinCase{"mono_22k_then_stereo_44k", {{1, 22050, 1.0, 440.0}, {2, 44100, 1.0, 660.0}}},
                      JoinCase{"48k_then_44k_then_32k",
                               {{2, 48000, 0.6, 440.0}, {2, 44100, 0.6, 660.0}, {2, 32000, 0.6, 550.0}}}),
    [](const auto& tested) { return std::string(tested.param.name); });

// Two decoders from one clip must not share a position, or the second read would start at frame
// 100 and differ.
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
    // The name is the last part of the path, extension included.
    EXPECT_EQ(audio::AudioClip::fromFile(path)->name(), "clip.wav");
}

TEST(AudioClip, UndecodableDataGivesAnErrorAndNoClip) {
    // Has to exist before the first failing load, since the errors are counted at the end.
    core::LogCapture log;
    const std::string text = AudioTestFiles::scratchPath("notes.txt");
    AudioTestFiles::writeBytes(text, std::vector<std::uint8_t>(5000, 'x'));
    auto wav = AudioTestFiles::handMadeWav16(1, kRate, std::vector<float>(1000, 0.1f));
    // Twenty bytes reach just past the size of the format chunk, so the format itself is missing.
    wav.resize(20);  // a RIFF header cut short
    const std::string paths[] = {"", AudioTestFiles::scratchPath("missing.wav"), text};
    for (const std::string& path : paths) {
        std::string error;
        EXPECT_FALSE(audio::AudioClip::fromFile(path, &error)) << path;
        EXPECT_FALSE(error.empty()) << path;
    }
    const std::vector<std::uint8_t> datas[] = {
        {}, std::vector<std::uint8_t>(5000, 'x'), wav, std::vector<std::uint8_t>(4096, 0)};
    for (const auto& data : datas) {
        std::string error;
        EXPECT_FALSE(
            audio::AudioClip::fromBytes("bad", std::make_shared<const std::vector<std::uint8_t>>(data), &error));
        EXPECT_FALSE(error.empty());
    }
    // No data and no place for an error message either: the call must still return no clip.
    EXPECT_FALSE(audio::AudioClip::fromBytes("null", nullptr));
    // Three paths, four blocks of data and the null one: each failure logs exactly one error.
    EXPECT_EQ(log.count(core::LogLevel::Error), 8);
    EXPECT_TRUE(log.contains("cannot load clip 'bad'"));
}

}  // namespace
