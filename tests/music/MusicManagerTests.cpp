/*
 * Checks how the manager turns files and stored text into a playlist and back, and how its panel
 * button treats the game's time. Audio is loaded on worker threads, so a test waits for a result
 * with `stepUntil` and then steps a few frames for the rows; where nothing should happen it steps
 * a fixed number of frames. Stored text has to be set before `start`, because start-up reads it.
 */
#include "ManagerFixture.h"

#include "AudioTestFiles.h"
#include "music/MusicManager.h"
#include "music/MusicPlayerCanvas.h"
#include "platform/core/SceneManager.h"
#include "platform/storage/BoolPrefs.h"
#include "platform/storage/PrefsStore.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>

namespace {

using music_test::MusicFixture;
namespace fs = std::filesystem;

class MusicManagerTest : public music_test::ManagerFixture {};

TEST_F(MusicManagerTest, FirstImportEmptiesTheOldListThenPlaysAndStoresTheTrack) {
    load({track("preset", 1.0)});
    // No entry refers to this file, so its removal shows that the folder is emptied and not just
    // the listed tracks.
    std::ofstream(dataDir / "stray.mp3") << "x";
    start();
    manager->importFile(wav("a.wav", 1.5));
    // The preset list also has one entry, so the size alone would not tell whether the import has
    // landed; the name does.
    ASSERT_TRUE(stepUntil([&] { return player->IsPlaying() && player->musicClips.size() == 1 && names() == "a.wav"; }));
    EXPECT_TRUE(storage::BoolPrefs::GetBool(*prefs, "SongLoaded"));
    EXPECT_FALSE(fs::exists(dataDir / "stray.mp3"));
    EXPECT_FALSE(fs::exists(dataDir / "preset.wav"));
    EXPECT_TRUE(fs::exists(dataDir / "a.wav"));
    // Old rows go at the end of a frame, so they are counted only after these two.
    stepFrames(2);
    EXPECT_EQ(rowNames(), "Item0=1.");
    // The stored url names the copy in the data folder, not the inbox file. The length is 72000
    // frames at 48000 a second, so 1.5.
    EXPECT_EQ(stored(),
              "[{\"showContents\":true,\"audioClip\":{\"length\":1.5,\"ambisonic\":false,\"name\":\"a.wav\"},"
              "\"audioType\":20,\"url\":\"file://" +
                  (dataDir / "a.wav").string() + "\",\"icon\":null,\"name\":\"a.wav\",\"type\":0}]");
}

TEST_F(MusicManagerTest, AnImportThatLandsBeforeTheStartUpShowKeepsOneRowPerTrack) {
    start();
    manager->importFile(wav("early.wav", 0.5));
    ASSERT_TRUE(stepUntil([&] { return player->musicClips.size() == 1; }));
    // The import has already added its row. Showing the list again must not add a second one for
    // the same track.
    manager->InitializeMusicPlayer();
    stepFrames(3);
    EXPECT_EQ(rowNames(), "Item0=1.");
}

TEST_F(MusicManagerTest, ASecondImportOfTheSameNameDoesNothing) {
    start();
    const std::string file = wav("b.wav", 0.5);
    manager->importFile(file);
    ASSERT_TRUE(stepUntil([&] { return player->musicClips.size() == 1; }));
    const std::string before = stored();
    manager->importFile(file);
    // A refused import gives no sign to wait for, so it gets 30 frames in which a second entry
    // could turn up.
    stepFrames(30);
    EXPECT_EQ(player->musicClips.size(), 1u);
    EXPECT_EQ(stored(), before);
}

TEST_F(MusicManagerTest, KindsDecideTheDecoderAndUndecodableDataAddsNothing) {
    start();
    std::ofstream(inbox / "notes.txt") << "hello";
    // A known extension over bytes that are no audio: this file gets as far as the decoder and
    // fails there, while notes.txt is turned away by its kind.
    std::ofstream(inbox / "noise.mp3") << std::string(4096, '\x5a');
    manager->importFile((inbox / "notes.txt").string());
    manager->importFile((inbox / "noise.mp3").string());
    // An extension in capitals must count as WAV too, and the entry keeps the name's case.
    manager->importFile(wav("Loud.WAV", 0.5));
    // The good import and the failing one may finish in either order, so the wait covers both.
    ASSERT_TRUE(stepUntil([&] {
        return player->musicClips.size() == 1 && log.contains(core::LogLevel::Error, "cannot import 'noise.mp3'");
    }));
    stepFrames(5);
    EXPECT_EQ(names(), "Loud.WAV");
    EXPECT_FALSE(fs::exists(dataDir / "notes.txt"));
    // No copy of undecodable data stays behind to block the name.
    EXPECT_FALSE(fs::exists(dataDir / "noise.mp3"));
}

TEST_F(MusicManagerTest, StartUpShowsTheStoredPlaylistAndPlaysItsFirstTrack) {
    const std::string a = wav("one.wav", 1.0, dataDir);
    const std::string b = wav("two.wav", 2.0, dataDir);
    // Four entries, four cases: a full one, one with fields left out and an unknown "foo", one
    // whose file does not exist, and one that points outside the data folder. The last two keep
    // their places in the list but get no audio.
    prefs->setString("Playlist", "[{\"showContents\":true,\"audioClip\":null,\"audioType\":20,\"url\":\"file://" + a +
                                     "\",\"icon\":null,\"name\":\"one.wav\",\"type\":0},"
                                     "{\"audioType\":20,\"url\":\"file://" +
                                     b +
                                     "\",\"name\":\"two.wav\",\"type\":0,\"foo\":1},"
                                     "{\"url\":\"file://" +
                                     (dataDir / "gone.wav").string() +
                                     "\",\"name\":\"gone.wav\"},"
                                     "{\"url\":\"file:///etc/passwd.wav\",\"name\":\"outside.wav\"}]");
    start();
    // The stored list is shown with a delay, so after 0.4 s the player must still be empty.
    stepSeconds(0.4);
    EXPECT_TRUE(player->musicClips.empty());
    ASSERT_TRUE(stepUntil([&] { return player->IsPlaying(); }));
    EXPECT_EQ(names(), "one.wav two.wav gone.wav outside.wav");
    EXPECT_EQ(rowNames(), "Item0=1. Item1=2. Item2=3. Item3=4.");
    EXPECT_EQ(player->currentClipIndex, 0);
    // The second track has not been played, so this length comes from loading its file.
    EXPECT_EQ(row(1).itemLength->text, "00:02");
    EXPECT_EQ(player->musicClips[2]->audioClip, nullptr);
    EXPECT_EQ(player->musicClips[3]->audioClip, nullptr);
    EXPECT_TRUE(log.contains(core::LogLevel::Warning, "outside the data folder"));
    // Reading changes nothing in the store.
    EXPECT_NE(stored().find("outside.wav"), std::string::npos);
}

// Start-up only reads: showing the stored list, its missing track and its stream, and playing
// the first track write nothing to the store (the store counts every row it changes).
TEST_F(MusicManagerTest, StartUpWritesNothingToTheStore) {
    const std::string a = wav("one.wav", 1.0, dataDir);
    // The stream entry points at the local machine, so the test needs no outside network.
    prefs->setString("Playlist",
                     "[{\"audioType\":20,\"url\":\"file://" + a +
                         "\",\"name\":\"one.wav\",\"type\":0},"
                         "{\"url\":\"file://" +
                         (dataDir / "gone.wav").string() +
                         "\",\"name\":\"gone.wav\"},"
                         "{\"audioType\":20,\"url\":\"http://127.0.0.1:9/x.wav\",\"name\":\"radio\",\"type\":1}]");
    const std::string before = stored();
    // Taken after the set-up's own write, so the later comparison covers start-up alone.
    const int changes = sqlite3_total_changes(prefs->connectionForTests());
    start();
    ASSERT_TRUE(stepUntil([&] { return player->IsPlaying(); }));
    // Leaves time for a write that might follow the start of playback.
    stepSeconds(0.5);
    EXPECT_EQ(names(), "one.wav gone.wav radio");
    EXPECT_EQ(playList->playListItems.size(), 3u);
    // Comparing the text alone would miss a write of the same text; the count of changed rows does
    // not.
    EXPECT_EQ(sqlite3_total_changes(prefs->connectionForTests()), changes);
    EXPECT_EQ(stored(), before);
}

TEST_F(MusicManagerTest, AnUnreadableStoredTextStartsEmptyAndIsKeptUntilTheNextSave) {
    prefs->setString("Playlist", "{not json");
    load({track("preset", 1.0)});
    start();
    // Long enough for the delayed show to have run, so the checks do not just see the state before
    // it.
    stepSeconds(1.0);
    EXPECT_EQ(names(), "preset.wav");
    EXPECT_EQ(stored(), "{not json");
    EXPECT_TRUE(log.contains(core::LogLevel::Warning, "cannot be read"));
}

TEST_F(MusicManagerTest, TheFirstMusicObjectRegistersAndSurvivesSceneLoads) {
    EXPECT_EQ(MusicManager::Instance.get(), manager);
    // A second manager must not take over `Instance`, neither when it is added nor after a frame.
    // Only its address is used afterwards, so the checks hold even if the object is gone by then.
    auto& second = make("Second Music").addComponent<MusicManager>();
    stepFrames(1);
    EXPECT_EQ(MusicManager::Instance.get(), manager);
    EXPECT_NE(&second, manager);
    // Objects in this scene stay when another one is loaded.
    EXPECT_EQ(musicObject->scene(), &engine.scenes().survivors());
}

class PanelButtonTest : public MusicManagerTest, public ::testing::WithParamInterface<int> {};

// With scene 2 the first press opens the panel and sets the paused scale; the second closes the
// panel but leaves time as it is, and only `TimeScle` brings it back to 1. With scene 1 the scale
// stays at 1 throughout.
TEST_P(PanelButtonTest, DrivingScenePausesOnEveryPressUntilTimeScle) {
    const int scene = GetParam();
    core::Ref<core::GameObject> buttonObject;
    // The callback runs when the scene is loaded, so `buttonObject` is empty until `loadNow`.
    engine.scenes().registerScene(scene, "Test", [&](core::Engine& e, core::Scene&) {
        auto& o = e.createObject("MusicButton");
        o.addComponent<ui::Button>();
        o.addComponent<MusicPlayerCanvas>();
        buttonObject = o;
    });
    // As a child of the music object the panel outlives the scene load below.
    auto& panel = make("Panel", musicObject);
    panel.setActive(false);
    start();
    engine.scenes().loadNow(scene);
    stepFrames(1);
    ui::Button& button = *buttonObject->getComponent<ui::Button>();
    const double expected = scene == 2 ? MusicPlayerCanvas::kPausedScale : 1.0;
    button.click();
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_DOUBLE_EQ(engine.time().timeScale(), expected);
    button.click();
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_DOUBLE_EQ(engine.time().timeScale(), expected);
    manager->TimeScle();
    EXPECT_DOUBLE_EQ(engine.time().timeScale(), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Scenes, PanelButtonTest, ::testing::Values(1, 2));

// A long stored list comes in over several frames, each entry with its row in the same frame.
TEST_F(MusicManagerTest, ALongStoredListArrivesWithOneRowPerEntryAtTheEndOfEveryFrame) {
    // Enough entries that they cannot all arrive in one frame; the tracks are very short to keep
    // the files small.
    constexpr int kTracks = 150;
    std::string text = "[";
    for (int i = 0; i < kTracks; ++i) {
        const std::string name = "t" + std::to_string(i) + ".wav";
        const std::string path = wav(name, 0.05, dataDir);
        text += std::string(i ? "," : "") + "{\"audioType\":20,\"url\":\"file://" + path + "\",\"name\":\"" + name +
                "\",\"type\":0}";
    }
    prefs->setString("Playlist", text + "]");
    start();
    int frames = 0;
    bool matched = true;
    bool sawPart = false;
    // The loads run on worker threads: wait in real time, checking the rows after every frame.
    ASSERT_TRUE(stepUntil([&] {
        // The first call comes before this loop has stepped, so the count includes the frame run
        // by `start`.
        ++frames;
        // Once false this stays false, so a later match cannot hide a frame in which the two lists
        // differed.
        matched = matched && player->musicClips.size() == playList->playListItems.size();
        sawPart =
            sawPart || (!player->musicClips.empty() && player->musicClips.size() < static_cast<std::size_t>(kTracks));
        // Stops at the first mismatch, so the message below names the frame where it happened.
        return !matched || player->musicClips.size() == static_cast<std::size_t>(kTracks);
    }));
    ASSERT_TRUE(matched) << "entries and rows differ after frame " << frames;
    EXPECT_TRUE(sawPart) << "a long list comes in over several frames, not in one long one";
    ASSERT_EQ(player->musicClips.size(), static_cast<std::size_t>(kTracks));
    stepFrames(2);
    // Indices start at 0 and numbers at 1: the last row, 149, shows "150." and "t149.wav".
    EXPECT_EQ(row(kTracks - 1).itemNumber->text, std::to_string(kTracks) + ".");
    EXPECT_EQ(row(kTracks - 1).itemName->text, "t" + std::to_string(kTracks - 1) + ".wav");
    EXPECT_EQ(stored(), text + "]") << "nothing is stored at start-up";
}

}  // namespace
