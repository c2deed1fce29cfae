/*
 * Checks that title, artist and cover picture stored in MP3 and WAV files arrive on the loaded
 * clip, and that a broken tag does not stop the sound from loading. The MP3 tests put tag bytes
 * before or after a half-second track, load it, and compare clip->tags() with the expected text
 * and picture. Loading goes by path, from memory, and once through a request whose result is
 * picked up on the main thread. The final test calls the text cleaning directly.
 */
#include "AudioTestFiles.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioLoadRequest.h"
#include "platform/audio/TagReader.h"
#include "platform/core/MainThreadQueue.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using audio::AudioClip;
using audio::TagReader;
using audio::TrackTags;
using audio_test::AudioTestFiles;
using Picture = AudioTestFiles::Picture;
using Bytes = std::vector<std::uint8_t>;

// Not decoded here: the reader keeps a picture's bytes as they are stored.
const Bytes kPng{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 1, 2, 3, 4, 5};
const Bytes kJpeg{0xFF, 0xD8, 0xFF, 0xE0, 9, 8, 7};

// The 128-byte ID3v1 tag at the end of a file: fields cut to 30 bytes, zero-padded.
Bytes id3v1(const std::string& title, const std::string& artist) {
    // Title starts at byte 3 and artist at 33, each in a 30-byte field: a 40-byte title would keep
    // its first 30 bytes and have no terminating zero. The final byte is the genre, where 255
    // means none.
    Bytes tag(128, 0);
    std::memcpy(tag.data(), "TAG", 3);
    std::memcpy(tag.data() + 3, title.data(), std::min<std::size_t>(title.size(), 30));
    std::memcpy(tag.data() + 33, artist.data(), std::min<std::size_t>(artist.size(), 30));
    tag[127] = 255;
    return tag;
}

struct Mp3Case {
    const char* label;
    Bytes front;  // prepended tag bytes
    Bytes back;   // appended tag bytes
    std::string title;
    std::string artist;
    Bytes picture;  // empty: none
};

// gtest prints a failing case through this, giving its label instead of a dump of the struct's
// bytes.
std::ostream& operator<<(std::ostream& os, const Mp3Case& c) { return os << c.label; }

std::vector<Mp3Case> mp3Cases() {
    // The link is marked as type 3, the same as the png front cover, and comes first. Picking the
    // first type 3 entry would yield the link's text, so the "-->" MIME type has to be passed
    // over.
    const Bytes manyPictures = AudioTestFiles::id3v2Tag(
        "Second", "",
        {Picture{"image/jpeg", 4, kJpeg}, Picture{"-->", 3, Bytes{'h', 't', 't', 'p'}}, Picture{"image/png", 3, kPng}});
    // Text is expected back as UTF-8 whatever the tag held: the single byte 0xE9 in the v1 case
    // becomes the two-byte é. v1 is used per field, so a v2 tag with only a title still takes its
    // artist from v1.
    return {
        {"v2 title, artist and a png cover",
         AudioTestFiles::id3v2Tag("Ночной город", "Zoë Ångström", {Picture{"image/png", 3, kPng}}),
         {},
         "Ночной город",
         "Zoë Ångström",
         kPng},
        {"the front cover over a back cover and a link", manyPictures, {}, "Second", "", kPng},
        {"another picture when there is no front cover",
         AudioTestFiles::id3v2Tag("Solo", "", {Picture{"image/jpeg", 0, kJpeg}}),
         {},
         "Solo",
         "",
         kJpeg},
        {"v1 only, Windows-1252 bytes", {}, id3v1("Caf\xe9 del Mar", "Beyonc\xe9"), "Café del Mar", "Beyoncé", {}},
        {"v2 wins over v1, v1 fills what v2 lacks",
         AudioTestFiles::id3v2Tag("From v2", ""),
         id3v1("From v1", "Artist v1"),
         "From v2",
         "Artist v1",
         {}},
        {"control characters and spaces in the text",
         AudioTestFiles::id3v2Tag("  Line\tone\nline two  ", "A\x01 B"),
         {},
         "Line one line two",
         "A B",
         {}},
        {"no tags", {}, {}, "", "", {}},
    };
}

class Mp3TrackTags : public ::testing::TestWithParam<Mp3Case> {};

TEST_P(Mp3TrackTags, ReadAtLoadFromFileAndBytes) {
    const Mp3Case& c = GetParam();
    const std::string path = AudioTestFiles::scratchPath("tagged.mp3");
    if (!AudioTestFiles::taggedMp3(path, c.front)) GTEST_SKIP() << "this libsndfile writes no MP3";
    // An ID3v1 tag must be the last 128 bytes, so it is added behind the finished track. The file
    // is then written again so that both loads below see the same bytes.
    Bytes bytes = AudioTestFiles::readBytes(path);
    bytes.insert(bytes.end(), c.back.begin(), c.back.end());
    AudioTestFiles::writeBytes(path, bytes);

    // One load names the format and the other has it detected, which must work with tag bytes in
    // front of the audio too.
    const auto fromFile = AudioClip::fromFile(path, AudioClip::Format::Mp3);
    const auto fromBytes =
        AudioClip::fromBytes("t.mp3", std::make_shared<const Bytes>(bytes), AudioClip::Format::Detect);
    for (const auto& clip : {fromFile, fromBytes}) {
        ASSERT_TRUE(clip);
        // The tags take nothing from the sound.
        EXPECT_NEAR(clip->lengthSeconds(), 0.5, 0.01);
        const TrackTags& t = clip->tags();
        EXPECT_EQ(t.title, c.title);
        EXPECT_EQ(t.artist, c.artist);
        if (c.picture.empty()) {
            EXPECT_FALSE(t.picture);
        } else {
            ASSERT_TRUE(t.picture);
            EXPECT_EQ(*t.picture, c.picture);
        }
        EXPECT_EQ(t.empty(), c.title.empty() && c.artist.empty() && c.picture.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Mp3TrackTags, ::testing::ValuesIn(mp3Cases()));

// Writes a WAV through libsndfile, with an INFO list when title or artist are given.
bool writeWav(const std::string& path, const char* title, const char* artist) {
    SF_INFO info{};
    info.channels = 1;
    info.samplerate = 8000;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    if (title) sf_set_string(f, SF_STR_TITLE, title);
    if (artist) sf_set_string(f, SF_STR_ARTIST, artist);
    const std::vector<float> samples = AudioTestFiles::sine(1, 8000, 4000, 440.0, 0.3);
    const bool ok = sf_writef_float(f, samples.data(), 4000) == 4000;
    sf_close(f);
    return ok;
}

TEST(WavTags, InfoListTitleAndArtist) {
    struct Case {
        const char* title;
        const char* artist;
        std::string wantTitle;
        std::string wantArtist;
    };
    // The second case has a Greek title and no artist: UTF-8 must come through unchanged and the
    // missing field must read as an empty string.
    const Case cases[] = {
        {"Dawn Chorus", "Field Recordings", "Dawn Chorus", "Field Recordings"},
        {"Ελληνικά", nullptr, "Ελληνικά", ""},
        {nullptr, nullptr, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wantTitle);
        const std::string path = AudioTestFiles::scratchPath("info.wav");
        ASSERT_TRUE(writeWav(path, c.title, c.artist));
        const auto fromFile = AudioClip::fromFile(path, AudioClip::Format::Wav);
        const auto fromBytes = AudioClip::fromBytes(
            "info.wav", std::make_shared<const Bytes>(AudioTestFiles::readBytes(path)), AudioClip::Format::Wav);
        for (const auto& clip : {fromFile, fromBytes}) {
            ASSERT_TRUE(clip);
            EXPECT_EQ(clip->tags().title, c.wantTitle);
            EXPECT_EQ(clip->tags().artist, c.wantArtist);
            EXPECT_FALSE(clip->tags().picture);
        }
    }
}

// What the worker thread read reaches the main thread on the clip.
TEST(TrackTagsLoad, ARequestCarriesTheTags) {
    const std::string path = AudioTestFiles::scratchPath("request.mp3");
    if (!AudioTestFiles::taggedMp3(
            path, AudioTestFiles::id3v2Tag("Over the wire", "Someone", {Picture{"image/png", 3, kPng}})))
        GTEST_SKIP() << "this libsndfile writes no MP3";
    core::MainThreadQueue queue;
    auto request = audio::AudioLoadRequest::start(queue, "file://" + path, audio::AudioLoadRequest::kMpegAudio);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The test drains the queue itself because no engine loop runs here to do it. After 60 s the
    // loop gives up and the assertion fails instead of hanging.
    while (!request->isDone() && std::chrono::steady_clock::now() < deadline) {
        queue.drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(request->isDone());
    ASSERT_TRUE(request->clip()) << request->error();
    EXPECT_EQ(request->clip()->tags().title, "Over the wire");
    EXPECT_EQ(request->clip()->tags().artist, "Someone");
    ASSERT_TRUE(request->clip()->tags().picture);
    EXPECT_EQ(*request->clip()->tags().picture, kPng);
}

// Damaged tags lose the tags, never the track.
TEST(TrackTagsLoad, DamagedTagsLeaveTheTrackPlayable) {
    const std::string path = AudioTestFiles::scratchPath("damaged.mp3");
    if (!AudioTestFiles::taggedMp3(path, {})) GTEST_SKIP() << "this libsndfile writes no MP3";
    const Bytes audio = AudioTestFiles::readBytes(path);
    // The APIC frame claims more bytes than the tag holds.
    Bytes overlong = AudioTestFiles::id3v2Tag("Cut short", "Nobody", {Picture{"image/png", 3, kPng}});
    const auto apic = std::search(overlong.begin(), overlong.end(), std::begin("APIC"), std::end("APIC") - 1);
    // A frame header has a four-byte id and then a four-byte size, so byte 7 is the lowest of the
    // size. Adding 6 makes the frame claim six bytes more than it has.
    ASSERT_NE(apic, overlong.end());
    *(apic + 7) = static_cast<std::uint8_t>(*(apic + 7) + 6);
    const Bytes huge(TagReader::kMaxPictureBytes + 1, 0x42);
    const std::vector<std::pair<const char*, Bytes>> fronts{
        {"a frame longer than its tag", overlong},
        {"a picture over the limit", AudioTestFiles::id3v2Tag("Big art", "", {Picture{"image/png", 3, huge}})},
        {"a frame size past the tag", Bytes{'I',  'D',  '3',  4, 0, 0, 0,   0,   0,   20, 'T', 'I', 'T', '2', 0x7F,
                                            0x7F, 0x7F, 0x7F, 0, 0, 3, 'x', 'y', 'z', 0,  0,   0,   0,   0,   0}},
    };
    for (const auto& [label, front] : fronts) {
        SCOPED_TRACE(label);
        Bytes bytes = front;
        bytes.insert(bytes.end(), audio.begin(), audio.end());
        const auto clip = AudioClip::fromBytes("d.mp3", std::make_shared<const Bytes>(bytes), AudioClip::Format::Mp3);
        ASSERT_TRUE(clip);
        EXPECT_NEAR(clip->lengthSeconds(), 0.5, 0.01);
        // Only the picture is checked: whether title text survives damage is left open, but a
        // partial or oversized picture must not appear.
        EXPECT_FALSE(clip->tags().picture);
    }
}

TEST(TagText, CleanedToOneShortLineOfUtf8) {
    EXPECT_EQ(TagReader::cleanText("plain"), "plain");
    // These bytes are not valid UTF-8, so they are read as Windows-1252, where 0xE9 is é and 0x80
    // is €.
    EXPECT_EQ(TagReader::cleanText("\xe9t\xe9 \x80"), "été €");
    // Each run of blanks and line breaks becomes one space, and none is left at either end.
    EXPECT_EQ(TagReader::cleanText("\r\n  two\t\tlines \n"), "two lines");
    EXPECT_EQ(TagReader::cleanText(""), "");
    // Cut at the limit, never inside a character: "é" is two bytes.
    std::string longName;
    while (longName.size() < 2 * TagReader::kMaxTextBytes) longName += "é";
    const std::string cut = TagReader::cleanText(longName);
    // With two-byte characters an even limit is filled exactly and an odd one ends one byte short;
    // an odd length would mean half an é was kept.
    EXPECT_LE(cut.size(), TagReader::kMaxTextBytes);
    EXPECT_GE(cut.size(), TagReader::kMaxTextBytes - 1);
    EXPECT_EQ(cut.size() % 2, 0u);
}

}  // namespace
