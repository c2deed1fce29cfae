#include "tests/support/ArtifactDir.h"
#include "tests/render/GlFixture.h"

#include "AudioTestFiles.h"
#include "music/MusicInfoManager.h"
#include "music/MusicPlayer.h"
#include "music/PlayList.h"
#include "music/PlayListItem.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/MusicPanel.h"

#include <sndfile.h>
#include <stb/stb_image_write.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing_support::artifactDir;

using audio_test::AudioTestFiles;

// Painted into the generated cover and later expected on screen, so both ends of the check share
// one value.
constexpr glm::ivec3 kCoverColour{230, 120, 20};

// A solid picture, PNG-encoded by stb_image_write.
std::vector<std::uint8_t> png(int side, glm::ivec3 colour) {
    std::vector<std::uint8_t> rgba;
    // Four bytes a pixel with full alpha: a side of 8 gives 64 pixels and 256 bytes, in rows of 32
    // bytes.
    for (int i = 0; i < side * side; ++i)
        rgba.insert(rgba.end(), {static_cast<std::uint8_t>(colour.r), static_cast<std::uint8_t>(colour.g),
                                 static_cast<std::uint8_t>(colour.b), 255});
    std::vector<std::uint8_t> out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            // The encoder hands its output to this callback; appending keeps the result right even
            // if it comes in several pieces.
            auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
            bytes->insert(bytes->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &out, side, side, 4, rgba.data(), side * 4);
    return out;
}

// Writes two seconds of mono tone, 16000 frames at 8000 Hz. A null title or artist leaves that tag
// out altogether, which is how the bare file is made.
bool writeWav(const std::string& path, const char* title, const char* artist) {
    SF_INFO info{};
    info.channels = 1;
    info.samplerate = 8000;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    // Tags are set before the samples are written, so that libsndfile can store them ahead of the
    // audio.
    if (title) sf_set_string(f, SF_STR_TITLE, title);
    if (artist) sf_set_string(f, SF_STR_ARTIST, artist);
    const std::vector<float> samples = AudioTestFiles::sine(1, 8000, 16000, 330.0, 0.2);
    // A short write counts as failure, but the result is kept until the file is closed, so the
    // handle is released either way.
    const bool ok = sf_writef_float(f, samples.data(), 16000) == 16000;
    sf_close(f);
    return ok;
}

// The music panel with imported-style entries (file:// addresses, loaded by their rows on a
// worker thread when set up): a tagged MP3 with a cover, a WAV with an INFO list, a bare WAV.
class NowPlayingTags : public GlFixture {
protected:
    // Declared before the mixer, which is built on it, and therefore destroyed after it.
    audio::NullAudioDevice device{48000, 2};
    audio::Mixer mixer{device};
    // Borrowed pointers into the engine's objects, null until build() fills them.
    core::GameObject* panel = nullptr;
    MusicPlayer* player = nullptr;
    MusicInfoManager* info = nullptr;
    bool haveMp3 = false;

    // Rows stream only from the data folder: the test's scratch folder stands in for it.
    storage::DataFolder dataFolder{AudioTestFiles::scratchPath("")};

    NowPlayingTags() {
        engine.addSystem(mixer);
        engine.provide<storage::DataFolder>(dataFolder);
    }
    // The destructor's body runs before the members are destroyed, so the engine lets go of the
    // folder and the mixer while both still exist. The error code keeps a failed clean-up from
    // throwing out of a destructor.
    ~NowPlayingTags() override {
        engine.withdraw<storage::DataFolder>(dataFolder);
        engine.removeSystem(mixer);
        std::error_code ec;
        std::filesystem::remove_all(AudioTestFiles::scratchPath(""), ec);
    }

    void build() {
        // These two are static and outlive a test, so they are reset before a new panel is built.
        MusicPlayer::prevURL = -1;
        PlayListItem::www.reset();
        core::GameObject& music = make("Music");
        panel = &MusicPanel::build(engine, music);
        player = music.getComponent<MusicPlayer>();
        info = panel->findChild("Card/NowPlaying/Music Info")->getComponent<MusicInfoManager>();
        stepFrames(1);

        std::vector<std::pair<std::string, int>> files;
        const std::string mp3 = AudioTestFiles::scratchPath("Track 01.mp3");
        haveMp3 = AudioTestFiles::taggedMp3(
            mp3, AudioTestFiles::id3v2Tag("Ночной город", "Zoë Ångström", {{"image/png", 3, png(8, kCoverColour)}}));
        // Without the MP3 the WAV files move up to indices 0 and 1, which is why the test that
        // addresses tracks by index checks haveMp3 first.
        if (haveMp3) files.emplace_back(mp3, 13);
        const std::string infoWav = AudioTestFiles::scratchPath("Track 02.wav");
        ASSERT_TRUE(writeWav(infoWav, "Dawn Chorus", "Field Recordings"));
        files.emplace_back(infoWav, 20);
        const std::string bare = AudioTestFiles::scratchPath("Track 03.wav");
        ASSERT_TRUE(writeWav(bare, nullptr, nullptr));
        files.emplace_back(bare, 20);

        for (const auto& [path, type] : files) {
            auto clip = std::make_shared<MusicPlayer::MusicClip>();
            // The name keeps its extension, as in "Track 01.mp3"; the title is later compared with
            // exactly this.
            clip->name = std::filesystem::path(path).filename().string();
            clip->url = "file://" + path;
            clip->audioType = type;
            clip->type = MusicPlayer::Type::URL;
            player->musicClips.push_back(clip);
            // The row gets the clip's zero-based position in musicClips, so the clip is pushed
            // first: the first one makes the size 1 and the index 0.
            player->playList->AddNewItem(clip, static_cast<std::int32_t>(player->musicClips.size()) - 1);
        }
    }

    // Sets the track up and waits for its audio (a worker thread's load) and the title's swap.
    void showTrack(int index) {
        // Not played: the tracks are shorter than the wait.
        player->SetUpMusicAudioClip(index, false);
        // Measured on the real clock, because the worker's load does not speed up with stepped
        // frames. The short sleep in the loop leaves the worker time to run.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!player->musicClips.at(static_cast<std::size_t>(index))->audioClip &&
               std::chrono::steady_clock::now() < deadline) {
            stepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // The loop also ends on the deadline, so this tells a loaded clip from a timeout and
        // prints the log.
        ASSERT_TRUE(player->musicClips.at(static_cast<std::size_t>(index))->audioClip) << logText();
        stepSeconds(1.0);
    }

    std::string tagLine() const { return info->musicTags->text; }
    // Asks for the whole hierarchy, so a cover under a hidden parent counts as not shown.
    bool coverShown() const { return info->musicCover->gameObject().activeInHierarchy(); }
};

TEST_F(NowPlayingTags, TagLineAndCoverFollowTheTrackAndTheTitleStaysTheFileName) {
    ASSERT_NO_FATAL_FAILURE(openWindow(1280, 720));
    ASSERT_NO_FATAL_FAILURE(build());
    if (!haveMp3) GTEST_SKIP() << "this libsndfile writes no MP3";

    struct Case {
        int index;
        std::string title;
        std::string tags;
        bool cover;
    };
    // The order matters: a track with a cover comes before two without, so a cover or tag line
    // left over from the previous track would be caught.
    const Case cases[] = {
        {0, "Track 01.mp3", "Ночной город · Zoë Ångström", true},
        {1, "Track 02.wav", "Dawn Chorus · Field Recordings", false},
        {2, "Track 03.wav", "", false},
        // Back to the first: its audio is loaded again, and its cover comes back with it.
        {0, "Track 01.mp3", "Ночной город · Zoë Ångström", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_NO_FATAL_FAILURE(showTrack(c.index));
        EXPECT_EQ(info->musicName->text, c.title);
        EXPECT_EQ(player->musicClips.at(static_cast<std::size_t>(c.index))->name, c.title);
        // The art itself stays the empty art: the cover is a layer of its own over it.
        EXPECT_EQ(info->musicIcon->sprite, info->emptyArt);
        // The picture is not stored as the clip's own icon either.
        EXPECT_FALSE(player->musicClips.at(static_cast<std::size_t>(c.index))->icon);
        EXPECT_EQ(tagLine(), c.tags);
        EXPECT_EQ(coverShown(), c.cover);
    }

    // The cover is drawn over the art square, in the picture's colour.
    ASSERT_TRUE(info->musicCover->sprite);
    EXPECT_EQ(info->musicCover->sprite->width(), 8);
    // At full alpha the pixel read below is the cover's colour alone, not a mix with the empty art
    // under it.
    EXPECT_EQ(info->musicCover->color.a, 1.0f);
    ASSERT_NO_FATAL_FAILURE(draw());
    std::string error;
    ASSERT_TRUE(render::Screenshot::save(artifactDir() / "music-panel-cover.png", size, &error)) << error;
    const ui::Rect art = *uiSystem->rectOf(*panel->findChild("Card/NowPlaying/Music Info/Art"));
    EXPECT_LE(distance(at(art.center()), kCoverColour), 4) << at(art.center());
}

// A cover that is no picture is left out with a warning; the tag line still shows.
TEST_F(NowPlayingTags, ABrokenCoverLeavesTheEmptyArt) {
    ASSERT_NO_FATAL_FAILURE(build());
    const std::string path = AudioTestFiles::scratchPath("Broken.mp3");
    // Four bytes stand where a PNG should be, and the artist is empty, so the tag line has a title
    // to show and nothing else.
    if (!AudioTestFiles::taggedMp3(path, AudioTestFiles::id3v2Tag("Still named", "", {{"image/png", 3, {1, 2, 3, 4}}})))
        GTEST_SKIP() << "this libsndfile writes no MP3";
    auto clip = std::make_shared<MusicPlayer::MusicClip>();
    clip->name = "Broken.mp3";
    clip->url = "file://" + path;
    clip->audioType = 13;
    clip->type = MusicPlayer::Type::URL;
    player->musicClips.push_back(clip);
    player->playList->AddNewItem(clip, static_cast<std::int32_t>(player->musicClips.size()) - 1);
    // The new entry is the last one: after the three from build() it has index 3.
    ASSERT_NO_FATAL_FAILURE(showTrack(static_cast<int>(player->musicClips.size()) - 1));
    EXPECT_EQ(info->musicName->text, "Broken.mp3");
    // An empty artist leaves no separator behind.
    EXPECT_EQ(tagLine(), "Still named");
    EXPECT_FALSE(coverShown());
    // The warning has to name the track, so a reader of the log can tell which file holds the bad
    // picture.
    EXPECT_NE(logText().find("cover picture of 'Broken.mp3'"), std::string::npos) << logText();
}

// The separator appears when both parts are present; with one part it stands alone, and with
// neither the line is empty.
TEST(NowPlayingTagLine, TitleAndArtistWhicheverThereAre) {
    EXPECT_EQ(MusicInfoManager::tagLine({"Song", "Band", nullptr}), "Song · Band");
    EXPECT_EQ(MusicInfoManager::tagLine({"Song", "", nullptr}), "Song");
    EXPECT_EQ(MusicInfoManager::tagLine({"", "Band", nullptr}), "Band");
    EXPECT_EQ(MusicInfoManager::tagLine({}), "");
}

}  // namespace
