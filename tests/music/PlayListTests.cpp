/*
 * Drives the playlist view, its rows and the music player together, frame by frame, and checks
 * labels, icons, the playing source, the stored lists and the files on disk. The player, view,
 * source, log and recorded saves come from the base fixture and are shared by all steps of a test.
 * Tests that loop over cases therefore empty the list and set the loop and shuffle modes again
 * each time. The second fixture adds a local HTTP server, so that entries can arrive slowly or
 * fail while the player moves on.
 */
#include "MusicFixture.h"

#include "AudioTestFiles.h"
#include "LocalHttpServer.h"
#include "platform/core/Random.h"
#include "visual/Rotate.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <fstream>

namespace {

using music_test::MusicFixture;
namespace fs = std::filesystem;

class PlayListTest : public MusicFixture {
protected:
    // Holding the clips here lets a test look at a removed entry, and find its file, after the
    // list has dropped it.
    std::vector<std::shared_ptr<Clip>> abc;

    // Leaves a, b and c loaded with the given one current. Loading adds to what is already there,
    // so the list has to be empty first if the row numbers are to be 0 to 2.
    void threeTracks(int current, bool playing) {
        abc = {track("a", 1.0), track("b", 1.0), track("c", 1.0)};
        load(abc);
        start();
        player->SetUpMusicAudioClip(current, true);
        // The paused state is reached from a playing one, so such cases hold a track that was
        // really set up and then interrupted.
        if (!playing) player->PauseAudioClip();
        stepFrames(1);
    }
    bool hasCopy(const std::shared_ptr<Clip>& clip) const { return fs::exists(clip->url.substr(7)); }
    void press(PlayListItem& item) { item.playButtonImage->gameObject().getComponent<ui::Button>()->click(); }
    // Reads the flag that turns the rotation on, not the angle, so no frames have to pass between
    // two readings.
    bool spinning(PlayListItem& item) {
        return item.playButtonImage->gameObject().getComponent<Rotate>()->interactable;
    }

    // Steps frames until `done` or a generous deadline (a hang guard, not a speed check).
    template <class F>
    bool stepUntil(F done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The condition is tested before a frame is stepped, so one that already holds costs
        // nothing. Running out of time returns false, which callers turn into a failure with
        // ASSERT_TRUE.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            stepFrames(1);
        }
        return true;
    }
};

TEST_F(PlayListTest, RowsAreClonedNamedAndNumberedInListOrder) {
    threeTracks(0, true);
    // Object names count from 0 while the visible numbers count from 1, so the row at index 2
    // reads "Item2=3.".
    EXPECT_EQ(rowNames(), "Item0=1. Item1=2. Item2=3.");
    EXPECT_EQ(row(1).itemName->text, "b.wav");
    EXPECT_EQ(row(1).itemLength->text, "00:01");
    EXPECT_EQ(row(2).index, 2);
    EXPECT_TRUE(row(0).gameObject().activeSelf());
    EXPECT_EQ(row(0).gameObject().parent(), playList->playListItemParent.get());
    // An index just below or just above the list gives null, so callers can probe without checking
    // the range first.
    EXPECT_EQ(playList->GetItem(-1), nullptr);
    EXPECT_EQ(playList->GetItem(3), nullptr);
}

TEST_F(PlayListTest, PlayButtonPausesResumesOrSelectsItsRow) {
    threeTracks(1, true);
    // The icon shows what the next press will do: the play icon while paused, the pause icon while
    // playing.
    press(row(1));
    EXPECT_TRUE(player->Interrupted());
    EXPECT_EQ(row(1).playButtonImage->sprite, playIcon);
    press(row(1));
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(row(1).playButtonImage->sprite, pauseIcon);
    press(row(2));
    EXPECT_EQ(player->currentClipIndex, 2);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_TRUE(row(2).cover->gameObject().activeSelf());
    EXPECT_FALSE(row(1).cover->gameObject().activeSelf());
    // A track whose file did not load has no audio: its button does nothing.
    auto broken = std::make_shared<Clip>();
    broken->name = "broken.mp3";
    // Loading appends, so this entry becomes row 3 behind the three tracks.
    load({broken});
    press(row(3));
    EXPECT_EQ(player->currentClipIndex, 2);
    // Idle (the only track ended under shuffle) ignores the button on the current row.
    player->ToggleShuffle();
    player->SetUpMusicAudioClip(0, true);
    player->StopMusicAudioClip();
    player->PlayAudioClip();
    // Stops the source directly, not through the player, so no pause was requested. The press that
    // follows must then not resume playback, unlike the second press on row 1 above.
    source->stop();
    press(row(0));
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(PlayListTest, RemovingBeforeAtOrAfterTheCurrentEntryKeepsTheRightTrack) {
    struct Case {
        const char* what;
        int current;
        bool playing;
        int removed;
        const char* wantNames;
        int wantIndex;
        const char* wantTrack;
        bool wantPlaying;
    };
    // An index follows its track, not its position: with b current at 1, removing a shifts b to 0
    // and it plays on. Removing c at 2 with loop off finds no next track, so the index drops to 1,
    // the new last, and playback ends.
    const Case cases[] = {
        {"before the current", 1, true, 0, "b.wav c.wav", 0, "b.wav", true},
        {"after the current", 0, true, 2, "a.wav b.wav", 0, "a.wav", true},
        {"the current, playing", 0, true, 0, "b.wav c.wav", 0, "b.wav", true},
        {"the current, paused", 0, false, 0, "b.wav c.wav", 0, "b.wav", false},
        {"the current and last, loop off", 2, true, 2, "a.wav b.wav", 1, "b.wav", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!player->musicClips.empty()) playList->ClearPLayList();
        stepFrames(1);
        threeTracks(c.current, c.playing);
        // The text of the case decides the mode: only a name containing "loop off" switches
        // looping off, so rewording a name can change what is tested.
        if (std::string(c.what).find("loop off") != std::string::npos) player->ToggleLoop();
        const auto removed = abc[static_cast<std::size_t>(c.removed)];
        // Forgets the saves made while setting up, so that the count of one below belongs to the
        // removal alone.
        saved.clear();
        row(c.removed).removeBtn->click();
        stepFrames(2);
        std::string names;
        for (const auto& clip : player->musicClips) names += (names.empty() ? "" : " ") + clip->name;
        EXPECT_EQ(names, c.wantNames);
        EXPECT_EQ(rowNames(), "Item0=1. Item1=2.");
        EXPECT_EQ(engine.find("Item2"), nullptr);
        EXPECT_EQ(player->currentClipIndex, c.wantIndex);
        EXPECT_EQ(player->musicClips.at(static_cast<std::size_t>(c.wantIndex))->name, c.wantTrack);
        EXPECT_EQ(player->IsPlaying(), c.wantPlaying);
        if (c.wantPlaying) {
            EXPECT_EQ(source->clip(), player->musicClips.at(static_cast<std::size_t>(c.wantIndex))->audioClip);
        }
        EXPECT_FALSE(hasCopy(removed));
        ASSERT_EQ(saved.size(), 1u);
        EXPECT_EQ(saved[0].size(), 2u);
        // The player lives on into the next case, which expects looping to be on.
        if (!player->isLoop()) player->ToggleLoop();
    }
}

// Removing the current entry of three moves playback on by the next-track rules of every mode
// first; then the current index names the track now set up, at its new position.
TEST_F(PlayListTest, RemovingTheCurrentEntryMovesOnByTheRulesOfEveryMode) {
    struct Case {
        const char* what;
        int current;
        bool playing;
        bool loop;
        bool shuffle;
        const char* wantTrack;  // "*": any other track (shuffle)
        bool wantPlaying;
    };
    // The move to the next track comes first and the shift second. From a at 0 the player goes to
    // b at 1, and b then slides to 0. From c at 2 with loop on it wraps to a at 0, which the
    // removal leaves in place.
    const Case cases[] = {
        {"first, loop off: the next", 0, true, false, false, "b.wav", true},
        {"middle, loop on, paused: the next, not started", 1, false, true, false, "c.wav", false},
        {"last, loop on: wraps to the first", 2, true, true, false, "a.wav", true},
        {"last, loop on, paused: the first, not started", 2, false, true, false, "a.wav", false},
        {"last, loop off: stops on the new last", 2, true, false, false, "b.wav", false},
        {"middle, shuffle: another", 1, true, true, true, "*", true},
        {"last, shuffle and loop off, paused: another, not started", 2, false, false, true, "*", false},
    };
    // A fixed seed makes the shuffle picks repeatable. The checks still accept either of the two
    // remaining tracks.
    core::Random::shared().seed(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!player->musicClips.empty()) playList->ClearPLayList();
        stepFrames(1);
        threeTracks(c.current, c.playing);
        // The modes can only be toggled and carry over from the case before, so each is switched
        // only if it differs from the wanted one.
        if (player->isLoop() != c.loop) player->ToggleLoop();
        if (player->isShuffle() != c.shuffle) player->ToggleShuffle();
        const auto removed = abc[static_cast<std::size_t>(c.current)];
        row(c.current).removeBtn->click();
        stepFrames(2);
        ASSERT_EQ(player->musicClips.size(), 2u);
        EXPECT_EQ(rowNames(), "Item0=1. Item1=2.");
        const auto& now = player->musicClips.at(static_cast<std::size_t>(player->currentClipIndex));
        EXPECT_NE(now, removed);
        if (std::string(c.wantTrack) != "*") {
            EXPECT_EQ(now->name, c.wantTrack);
        }
        // Source, player and current entry must agree on the audio in paused cases too, or a later
        // resume would play something other than the highlighted row.
        EXPECT_EQ(source->clip(), now->audioClip);
        EXPECT_EQ(player->currentAudioClip, now->audioClip);
        EXPECT_EQ(player->IsPlaying(), c.wantPlaying);
        EXPECT_TRUE(row(player->currentClipIndex).cover->gameObject().activeSelf());
        EXPECT_FALSE(hasCopy(removed));
    }
    EXPECT_EQ(log.count(core::LogLevel::Error), 0);
}

// The only entry, removed while it plays: with shuffle on it plays on where it was, with loop on
// it starts again from the beginning, and either way its deleted copy does not cut it off. At
// its end the player stops quietly and the empty list stays silent; with neither it stops.
TEST_F(PlayListTest, RemovingTheOnlyTrackWhileItPlaysLetsItPlayOnToItsEnd) {
    struct Case {
        const char* what;
        bool loop;
        bool shuffle;
        bool playsOn;
        bool restarts;
    };
    const Case cases[] = {
        {"shuffle on: plays on", true, true, true, false},
        {"loop on: again from its start", true, false, true, true},
        {"loop and shuffle off: stops", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!player->musicClips.empty()) playList->ClearPLayList();
        stepFrames(1);
        auto solo = track("solo", 1.0);
        load({solo});
        start();
        if (player->isLoop() != c.loop) player->ToggleLoop();
        if (player->isShuffle() != c.shuffle) player->ToggleShuffle();
        player->SetUpMusicAudioClip(0, true);
        // Moves playback well past 0.1 seconds, so that a restart, which must read below that, can
        // be told from playing on, which must read above the time noted next.
        stepFrames(30);
        const double before = source->time();
        row(0).removeBtn->click();
        stepFrames(1);
        EXPECT_FALSE(hasCopy(solo));
        EXPECT_TRUE(player->musicClips.empty());
        EXPECT_EQ(rowNames(), "");
        EXPECT_EQ(player->IsPlaying(), c.playsOn);
        if (c.playsOn) {
            if (c.restarts) {
                EXPECT_LT(source->time(), 0.1);
            } else {
                EXPECT_GT(source->time(), before);
            }
            bool ended = false;
            // The bound keeps a sound that never finishes from hanging the test. playedToEnd
            // separates a natural end from a sound that was merely stopped.
            for (int i = 0; i < 200 && !ended; ++i) {
                stepFrames(1);
                ended = source->playedToEnd();
            }
            EXPECT_TRUE(ended) << "the sound was cut off";
        }
        stepFrames(5);
        EXPECT_FALSE(player->IsPlaying());
        EXPECT_EQ(source->clip(), nullptr);
        EXPECT_EQ(musicSlider().value(), 0.0f);
        // Pressing play with nothing in the list must leave the player silent.
        events->PlayButtonEvent();
        stepFrames(5);
        EXPECT_FALSE(player->IsPlaying());
    }
    EXPECT_EQ(log.count(core::LogLevel::Error), 0);
    // Gathers the lines as text instead of counting them, so a failure prints what was logged.
    // Only the AUDIO and MUSIC tags at a level other than Info are collected.
    std::string complaints;
    for (const auto& line : log.lines()) {
        if (line.level != core::LogLevel::Info && (line.tag == "AUDIO" || line.tag == "MUSIC")) {
            complaints += line.tag + " " + line.message + "\n";
        }
    }
    EXPECT_EQ(complaints, "");
    EXPECT_EQ(log.countContaining("frame step skipped"), 0);
}

TEST_F(PlayListTest, RemoveDeletesOnlyACopyInsideTheDataFolder) {
    threeTracks(0, true);
    // The process id in the name keeps test runs at the same time from sharing this file.
    const fs::path outside =
        fs::path(audio_test::AudioTestFiles::scratchPath("outside-" + std::to_string(::getpid()) + ".wav"));
    std::ofstream(outside) << "keep me";
    abc[1]->url = "file://" + outside.string();
    // This path begins with the data folder but climbs out of it through "..", so comparing only
    // the start of the text would wrongly accept it.
    abc[2]->url = "file://" + (dataDir / ".." / outside.filename()).string();
    abc[0]->url = "x";  // shorter than the scheme: names no copy
    // Removing from the last row upwards keeps the numbers of the remaining rows unchanged.
    row(2).removeBtn->click();
    row(1).removeBtn->click();
    row(0).removeBtn->click();
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(player->musicClips.empty());
    EXPECT_EQ(log.countContaining("not deleting"), 2);
    fs::remove(outside);
}

TEST_F(PlayListTest, ClearDeletesOnlyLowerCaseMp3AndWavFilesAndStoresAnEmptyList) {
    threeTracks(0, true);
    // None of these files belongs to an entry, yet x.mp3 must go: clearing works on the folder's
    // contents by extension. b.MP3 stays because the match is case-sensitive, and folder.wav below
    // stays because it is a directory.
    for (const char* name : {"x.mp3", "b.MP3", "notes.txt"}) std::ofstream(dataDir / name) << "data";
    fs::create_directories(dataDir / "folder.wav");
    saved.clear();
    playList->ClearPLayList();
    stepFrames(1);
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(dataDir)) left.insert(e.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"b.MP3", "notes.txt", "folder.wav"}));
    EXPECT_TRUE(player->musicClips.empty());
    EXPECT_TRUE(playList->playListItems.empty());
    EXPECT_EQ(playList->playListItemParent->childCount(), 0u);
    EXPECT_EQ(player->currentClipIndex, 0);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(info->musicName->text, "");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_TRUE(saved[0].empty());
}

// The view stores through the object it was handed, and only while that object lives.
TEST_F(PlayListTest, ChangesAreStoredThroughTheHandedStoreOnlyWhileItLives) {
    threeTracks(0, true);
    saved.clear();
    row(2).removeBtn->click();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].size(), 2u);
    // From here on there is nothing to store through. The removal and the clearing must still
    // change the list, while the count of saves stays at the one made before.
    engine.destroy(*playList->gameObject().getComponent<music_test::SaveRecorder>());
    stepFrames(1);
    row(1).removeBtn->click();
    playList->ClearPLayList();
    EXPECT_EQ(saved.size(), 1u);
    EXPECT_TRUE(player->musicClips.empty());
}

class StreamTest : public PlayListTest {
protected:
    audio_test::LocalHttpServer server;

    // Encodes a stereo sine at 48000 frames a second and returns the file's bytes, so 2.0 seconds
    // means 96000 frames and a row label of "00:02".
    std::vector<std::uint8_t> wavBytes(double seconds) {
        const std::string path = audio_test::AudioTestFiles::scratchPath("stream.wav");
        const auto frames = static_cast<std::size_t>(seconds * 48000);
        EXPECT_TRUE(audio_test::AudioTestFiles::write(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000,
                                                      audio_test::AudioTestFiles::sine(2, 48000, frames, 330.0, 0.3)));
        return audio_test::AudioTestFiles::readBytes(path);
    }
};

TEST_F(StreamTest, AStreamShowsStreamingUntilItHasArrivedThenPlaysAndIsFreedOnUnselect) {
    const auto bytes = wavBytes(2.0);
    // The slow answer leaves time to look at the row while the download is still running.
    server.serveSlowly("/song.wav", bytes, bytes.size() / 20, std::chrono::milliseconds(20));
    load({track("local", 1.0), stream("Radio song", server.url("/song.wav"), 20)});
    start();
    press(row(1));
    stepFrames(2);
    EXPECT_EQ(row(1).itemLength->text, "Streaming...");
    EXPECT_TRUE(spinning(row(1)));
    EXPECT_EQ(row(1).playButtonImage->sprite, loadingIcon);
    EXPECT_FALSE(row(1).playButtonImage->gameObject().getComponent<ui::Button>()->interactable);
    EXPECT_FALSE(player->IsPlaying());
    ASSERT_TRUE(stepUntil([&] { return player->IsPlaying(); }));
    // One line means the stream was requested once, although many frames passed while it was
    // loading.
    EXPECT_EQ(log.countContaining("Streaming new Audio Clip"), 1);
    EXPECT_EQ(row(1).itemLength->text, "00:02");
    EXPECT_FALSE(spinning(row(1)));
    EXPECT_EQ(player->totalTime, "00:02");
    // Both calls are made on the class, not on a row, so the download state is common to all rows.
    EXPECT_TRUE(PlayListItem::AudioClipDownloaded());
    EXPECT_FLOAT_EQ(PlayListItem::GetAudioClipDownloadProgress(), 1.0f);
    // Another row: the stream's audio is dropped and its label keeps the learned length.
    press(row(0));
    EXPECT_EQ(player->musicClips[1]->audioClip, nullptr);
    EXPECT_EQ(row(1).itemLength->text, "00:02");
    EXPECT_TRUE(player->IsPlaying());
}

// Moving on while a stream downloads abandons it: the music object's loader drops the request,
// and the stream neither arrives nor takes over the player later.
TEST_F(StreamTest, SettingUpAnotherTrackAbandonsAnUnfinishedStream) {
    const auto bytes = wavBytes(1.0);
    server.serveSlowly("/slow.wav", bytes, bytes.size() / 20, std::chrono::milliseconds(20));
    auto radio = stream("Radio", server.url("/slow.wav"), 20);
    load({track("local", 1.0), radio});
    start();
    press(row(1));
    stepFrames(2);
    // Stops the test if the stream is not in progress, since there would then be nothing to
    // abandon.
    ASSERT_EQ(row(1).itemLength->text, "Streaming...");
    player->SetUpMusicAudioClip(0, true);
    // The length was not learned before the stream was dropped, so the label falls back to zero
    // instead of keeping a value.
    EXPECT_EQ(row(1).itemLength->text, "00:00");
    EXPECT_FALSE(spinning(row(1)));
    // Abandoning also counts as finished here. The extra frames after it give a late arrival the
    // chance to show up and fail the checks.
    ASSERT_TRUE(stepUntil([] { return PlayListItem::AudioClipDownloaded(); }));
    stepFrames(3);
    EXPECT_EQ(radio->audioClip, nullptr);
    EXPECT_EQ(player->currentClipIndex, 0);
    EXPECT_EQ(source->clip(), player->musicClips[0]->audioClip);
    EXPECT_EQ(log.countContaining("Streaming new Audio Clip"), 1);
}

// Removing the current track moves on to a stream that has not arrived yet: no entry holds the
// source's audio, and the current index still names the stream at its new position.
TEST_F(StreamTest, RemovingTheCurrentTrackBeforeAStreamMakesTheStreamCurrent) {
    const auto bytes = wavBytes(1.0);
    server.serveSlowly("/next.wav", bytes, bytes.size() / 10, std::chrono::milliseconds(20));
    auto first = track("first", 1.0);
    auto radio = stream("Radio", server.url("/next.wav"), 20);
    load({first, radio, track("last", 1.0)});
    start();
    player->SetUpMusicAudioClip(0, true);
    stepFrames(5);
    row(0).removeBtn->click();
    stepFrames(1);
    ASSERT_EQ(player->musicClips.size(), 2u);
    // The stream was at index 1 and moved to 0 with the removal. The index must already be right
    // before any audio has arrived, and must still be 0 once it plays.
    EXPECT_EQ(player->currentClipIndex, 0);
    EXPECT_EQ(player->musicClips[0], radio);
    ASSERT_TRUE(stepUntil([&] { return player->IsPlaying(); }));
    EXPECT_EQ(source->clip(), radio->audioClip);
    EXPECT_EQ(player->currentClipIndex, 0);
}

TEST_F(StreamTest, AFailedDownloadLeavesTheRowIdleAndLogsWhy) {
    server.fail("/gone.mp3", 404);
    load({stream("Gone", server.url("/gone.mp3"), 13)});
    start();
    player->SetUpMusicAudioClip(0, true);
    // True after a failure as well, so it says that no download is pending, not that audio exists.
    // The null audioClip below is what shows the failure.
    ASSERT_TRUE(stepUntil([&] { return PlayListItem::AudioClipDownloaded(); }));
    stepFrames(2);
    EXPECT_EQ(row(0).itemLength->text, "00:00");
    EXPECT_EQ(row(0).playButtonImage->sprite, playIcon);
    EXPECT_FALSE(spinning(row(0)));
    EXPECT_EQ(player->musicClips[0]->audioClip, nullptr);
    // The reason is logged as information, not as an error, and includes the HTTP status.
    EXPECT_TRUE(log.contains(core::LogLevel::Info, "HTTP 404"));
    EXPECT_FALSE(player->IsPlaying());
}

}  // namespace
