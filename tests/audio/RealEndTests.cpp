#include "AudioTestFiles.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/WavDecoder.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <ostream>

namespace {

using audio::AudioClip;
using audio::AudioSource;
using audio_test::AudioTestFiles;
namespace fs = std::filesystem;

class RealEnd : public testing_support::EngineFixture {
protected:
    audio::NullAudioDevice device{48000, 2};
    audio::Mixer mixer{device};

    RealEnd() { engine.addSystem(mixer); }
    ~RealEnd() override { engine.removeSystem(mixer); }

    AudioSource& source(std::shared_ptr<AudioClip> clip) {
        auto& s = make("Speaker").addComponent<AudioSource>();
        s.setClip(std::move(clip));
        return s;
    }

    // Steps until the source stops by itself (a hang guard of a minute of sound, not a timing).
    // Whether decoding ever went past the clip's length on the way.
    bool playOut(AudioSource& s) {
        bool past = false;
        for (int i = 0; i < 3600 && s.isPlaying(); ++i) {
            stepFrames(1);
            past = past || s.decodedPastLength();
        }
        return past;
    }
};

std::string wav(const std::string& name, double seconds) {
    const std::string path = AudioTestFiles::scratchPath(name + ".wav");
    const auto frames = static_cast<std::size_t>(seconds * 44100);
    EXPECT_TRUE(AudioTestFiles::write(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100,
                                      AudioTestFiles::sine(2, 44100, frames, 440.0, 0.3)));
    return path;
}

// Every frame a fresh decoder gives, to its end: the real length.
std::uint64_t decodedFrames(const std::string& path) {
    auto clip = AudioClip::fromFile(path);
    if (!clip) return 0;
    std::string error;
    auto d = clip->openDecoder(error);
    if (!d) return 0;
    std::vector<float> buffer(4096 * static_cast<std::size_t>(clip->channels()));
    std::uint64_t total = 0;
    while (const std::size_t got = d->read(buffer.data(), 4096)) total += got;
    return total;
}

struct EndCase {
    const char* name;
    // Writes the track; empty when this machine cannot (no MP3 encoder).
    std::function<std::string()> write;
    // Changes the file after the clip was loaded, or nothing.
    std::function<void(const std::string&)> change = nullptr;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

std::string joined(const char* name, std::vector<AudioTestFiles::Mp3Part> parts) {
    const std::string path = AudioTestFiles::scratchPath(std::string(name) + ".mp3");
    return AudioTestFiles::joinedMp3(path, parts) ? path : std::string();
}

const EndCase kEndCases[] = {
    {"plain_wav", [] { return wav("plain", 1.0); }},
    {"wav_cut_after_loading", [] { return wav("cut", 2.0); },
     [](const std::string& path) { fs::resize_file(path, 44 + 44100 * 4 / 2); }},
    {"mp3_longer_than_scanned",
     [] {
         return joined("longer", {{2, 44100, 1.0, 440.0}, {1, 22050, 1.0, 660.0}});
     }},
    {"mp3_shorter_than_scanned",
     [] {
         return joined("shorter", {{1, 22050, 1.0, 440.0}, {2, 44100, 1.0, 660.0}});
     }},
};

class RealEnds : public RealEnd, public ::testing::WithParamInterface<EndCase> {};

// The source stops where the clip's audio really ends, wherever its length said it would,
// says it played to the end, and the clip knows its real length from then on.
TEST_P(RealEnds, ASourcePlaysToTheRealEndAndTheClipLearnsItsLength) {
    const EndCase& c = GetParam();
    const std::string path = c.write();
    if (path.empty()) GTEST_SKIP() << "no MP3 encoder in this libsndfile";
    auto clip = AudioClip::fromFile(path);
    ASSERT_TRUE(clip);
    const std::uint64_t stored = clip->lengthFrames();
    if (c.change) c.change(path);
    const std::uint64_t real = decodedFrames(path);
    ASSERT_GT(real, 0u);

    auto& s = source(clip);
    s.play();
    EXPECT_FALSE(s.playedToEnd());
    const bool past = playOut(s);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.playedToEnd());
    EXPECT_EQ(past, real > stored);
    EXPECT_EQ(clip->lengthFrames(), real);
    EXPECT_DOUBLE_EQ(clip->lengthSeconds(), static_cast<double>(real) / clip->sampleRate());
    EXPECT_EQ(log.count(core::LogLevel::Error), 0);

    // Seeking near the real end, also past the length found at load, plays the rest.
    s.setTime(clip->lengthSeconds() - 0.2);
    s.play();
    playOut(s);
    EXPECT_TRUE(s.playedToEnd());
    EXPECT_EQ(clip->lengthFrames(), real);
    EXPECT_EQ(log.count(core::LogLevel::Error), 0);

    // Stop, play and seeking all start a play that has not ended.
    s.play();
    EXPECT_FALSE(s.playedToEnd());
    stepFrames(2);
    s.setTime(0.5);
    EXPECT_FALSE(s.playedToEnd());
    s.stop();
    EXPECT_FALSE(s.playedToEnd());
}

INSTANTIATE_TEST_SUITE_P(Tracks, RealEnds, ::testing::ValuesIn(kEndCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

// A source opens the file when it starts playing; the file deleted after that still plays to its
// end, and again from any position, without an error.
TEST_F(RealEnd, AFileDeletedWhilePlayingPlaysOnToItsEnd) {
    const std::string paths[] = {wav("deleted", 1.0), joined("deleted", {{2, 44100, 1.0, 440.0}})};
    for (const std::string& path : paths) {
        if (path.empty()) continue;
        SCOPED_TRACE(path);
        auto clip = AudioClip::fromFile(path);
        ASSERT_TRUE(clip);
        auto& s = source(clip);
        s.play();
        stepFrames(3);
        fs::remove(path);
        playOut(s);
        EXPECT_TRUE(s.playedToEnd());
        s.setTime(0.25);
        s.play();
        stepFrames(6);
        EXPECT_TRUE(s.isPlaying());
        EXPECT_GT(s.time(), 0.3);
        s.stop();
        EXPECT_EQ(log.count(core::LogLevel::Error), 0);
    }
}

// Decoders made from one open file read it each at their own position, after it is deleted too.
TEST(OpenFile, DecodersShareTheFileButNotTheirPosition) {
    const std::string path = wav("shared", 0.5);
    auto clip = AudioClip::fromFile(path);
    ASSERT_TRUE(clip);
    std::string error;
    auto file = clip->openFile(error);
    ASSERT_TRUE(file) << error;
    fs::remove(path);
    EXPECT_FALSE(clip->openFile(error));
    EXPECT_NE(error.find("no such file"), std::string::npos) << error;
    auto a = clip->openDecoder(file, error);
    auto b = clip->openDecoder(file, error);
    ASSERT_TRUE(a && b) << error;
    std::vector<float> bufA(2000), bufB(2000);
    ASSERT_EQ(a->read(bufA.data(), 1000), 1000u);
    ASSERT_EQ(b->read(bufB.data(), 1000), 1000u);
    EXPECT_EQ(bufA, bufB);
    ASSERT_TRUE(a->seek(5000));
    ASSERT_EQ(a->read(bufA.data(), 1000), 1000u);
    ASSERT_EQ(b->read(bufB.data(), 1000), 1000u);
    EXPECT_NE(bufA, bufB);
    // A clip of bytes has no file to hold.
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(
        AudioTestFiles::handMadeWav16(1, 8000, std::vector<float>(800, 0.1f)));
    auto downloaded = AudioClip::fromBytes("download", bytes);
    ASSERT_TRUE(downloaded);
    error.clear();
    EXPECT_FALSE(downloaded->openFile(error));
    EXPECT_TRUE(error.empty());
}

std::size_t openDescriptors() {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// A playlist of thousands of clips holds no descriptor; a source holds one for the clip it
// plays and lets it go with the clip.
TEST_F(RealEnd, ClipsHoldNoDescriptorAndASourceOneAtATime) {
    if (!fs::exists("/proc/self/fd")) GTEST_SKIP() << "no /proc/self/fd to count descriptors";
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "under node /proc/self/fd lists node's own descriptors, which it opens and closes meanwhile";
#endif
    constexpr int kClips = 2000;
    std::vector<std::string> paths;
    for (int i = 0; i < kClips; ++i) {
        paths.push_back(AudioTestFiles::scratchPath("many" + std::to_string(i) + ".wav"));
        ASSERT_TRUE(AudioTestFiles::write(paths.back(), SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 8000,
                                          AudioTestFiles::sine(1, 8000, 400, 440.0, 0.3)));
    }
    const std::size_t before = openDescriptors();
    std::vector<std::shared_ptr<AudioClip>> clips;
    for (const std::string& path : paths) clips.push_back(AudioClip::fromFile(path));
    ASSERT_EQ(clips.size(), static_cast<std::size_t>(kClips));
    EXPECT_TRUE(std::all_of(clips.begin(), clips.end(), [](const auto& c) { return c != nullptr; }));
    EXPECT_EQ(openDescriptors(), before);

    auto& s = source(nullptr);
    std::size_t most = 0;
    for (int i = 0; i < kClips; i += 7) {
        s.setClip(clips[static_cast<std::size_t>(i)]);
        s.play();
        stepFrames(1);
        most = std::max(most, openDescriptors());
    }
    EXPECT_GE(most, before + 1);
    EXPECT_LE(most, before + 3);
    s.setClip(nullptr);
    stepFrames(3);
    EXPECT_EQ(openDescriptors(), before);
    for (const std::string& path : paths) fs::remove(path);
}

}  // namespace
