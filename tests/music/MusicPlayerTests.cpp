/*
 * Drives the player, its rows and its buttons over the null audio device and compares what sounds
 * with what the panel shows. A test loads entries, calls `start` so that the player finds its
 * parts, sets up a track and steps frames, since the slider, the labels and the end-of-track check
 * follow the sound frame by frame. Frames stand for time at 60 a second, so 30 of them are half a
 * second. The later tests use files whose sound ends away from the length found at load, and a
 * list cleared while the player is using it.
 */
#include "MusicFixture.h"

#include "AudioTestFiles.h"
#include "common/CommonUtil.h"
#include "music/SoundIconManager.h"
#include "platform/core/Random.h"
#include "platform/core/ScriptGuard.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <functional>
#include <map>

namespace {

using music_test::MusicFixture;

class MusicPlayerTest : public MusicFixture {
protected:
    // Three one-second tracks; the first set up and playing.
    void threeTracks(bool play = true) {
        load({track("a", 1.0), track("b", 1.0), track("c", 1.0)});
        start();
        player->SetUpMusicAudioClip(0, play);
        stepFrames(1);
    }
    // Idle is not the same as paused or stopped: nothing sounds and no interruption is recorded,
    // so the play button has nothing to resume.
    bool idle() const { return !player->IsPlaying() && !player->Interrupted(); }
};

TEST_F(MusicPlayerTest, StartUpFindsTheTaggedPartsAndShowsTheLoopIcon) {
    start();
    EXPECT_EQ(player->audioSource.get(), source);
    // An assertion and not an expectation, because the lines below follow these references.
    ASSERT_TRUE(player->soundLevelSlider && player->musicSlider && player->musicTime && player->musicInfoAnimator);
    EXPECT_EQ(volumeSlider().maxValue, 1.0f);
    EXPECT_EQ(player->loopButtonImage->sprite, player->loopIcons[1]);
    // Loop is on from the start and gets its icon; the shuffle button is left without a sprite.
    EXPECT_EQ(player->shuffleButtonImage->sprite, nullptr);
    EXPECT_TRUE(engine.input().keepDisplayAwake());
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(timeLabel->text, "00:00 / 00:00");
}

TEST_F(MusicPlayerTest, SetUpPlaysTheTrackAndTheSliderFollowsTheSound) {
    load({track("a", 2.0), track("b", 3.0)});
    start();
    player->SetUpMusicAudioClip(1, true);
    // These values are read before another frame runs, so the set-up call itself has to write
    // them. Index 1 of two tracks reads "2/2".
    EXPECT_EQ(number->text, "2/2");
    EXPECT_EQ(player->totalTime, "00:03");
    EXPECT_FLOAT_EQ(musicSlider().maxValue, 3.0f);
    EXPECT_EQ(player->playButtonImage->sprite, pauseIcon);
    EXPECT_FLOAT_EQ(player->downloadProgressImage->fillAmount(), 1.0f);
    // Seventy frames are about 1.17 s: the slider shows the fraction, the label whole seconds, so
    // "00:01".
    stepFrames(70);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_NEAR(musicSlider().value(), 70.0 / 60.0, 0.05);
    EXPECT_EQ(timeLabel->text, "00:01 / 00:03");
    // The row view follows: the old row shows play and is unselected, the new one pause.
    EXPECT_FALSE(row(0).cover->gameObject().activeSelf());
    EXPECT_TRUE(row(1).cover->gameObject().activeSelf());
    EXPECT_EQ(row(1).playButtonImage->sprite, pauseIcon);
}

TEST_F(MusicPlayerTest, BadIndicesChangeNothing) {
    threeTracks();
    stepFrames(30);
    const double before = source->time();
    // With three tracks the valid indices are 0 to 2, so these lie just below, just past and far
    // past the range.
    for (int index : {-1, 3, 100}) {
        player->SetUpMusicAudioClip(index, true);
        EXPECT_EQ(number->text, "1/3") << index;
        EXPECT_TRUE(player->IsPlaying()) << index;
        EXPECT_EQ(player->currentClipIndex, 0) << index;
    }
    // A restart would have put the time back to 0.
    EXPECT_GE(source->time(), before);
}

TEST_F(MusicPlayerTest, TrackNumberReadsPositionSlashCount) {
    std::vector<std::shared_ptr<Clip>> twelve;
    // Twelve tracks give a count and a last position of two digits.
    for (int i = 0; i < 12; ++i) twelve.push_back(track("t" + std::to_string(i), 0.2));
    load(twelve);
    start();
    for (const auto& [index, text] : std::map<int, std::string>{{0, "1/12"}, {2, "3/12"}, {11, "12/12"}}) {
        player->SetUpMusicAudioClip(index, false);
        EXPECT_EQ(number->text, text);
    }
}

TEST_F(MusicPlayerTest, PauseKeepsThePlaceStopRewindsAndPlayResumesFromTheSlider) {
    threeTracks();
    stepFrames(30);
    player->PauseAudioClip();
    EXPECT_TRUE(player->Interrupted());
    EXPECT_EQ(player->playButtonImage->sprite, playIcon);
    // The slider is where the place is kept while paused; 30 frames have brought it near 0.5.
    const float paused = musicSlider().value();
    EXPECT_GT(paused, 0.4f);
    stepFrames(30);
    EXPECT_EQ(musicSlider().value(), paused);
    // Play takes its starting point from the slider, so the source must come back to within 0.05 s
    // of the paused value.
    player->PlayAudioClip();
    stepFrames(1);
    EXPECT_NEAR(source->time(), paused, 0.05);
    // Stop sets the slider to 0, and the next play therefore starts at the beginning.
    player->StopMusicAudioClip();
    EXPECT_EQ(musicSlider().value(), 0.0f);
    EXPECT_FALSE(player->IsPlaying());
    player->PlayAudioClip();
    stepFrames(1);
    EXPECT_LT(source->time(), 0.05);
    EXPECT_TRUE(player->IsPlaying());
}

TEST_F(MusicPlayerTest, EndOfTrackFollowsTheLoopAndShuffleRules) {
    // Indices count from 0. `wantIndex` and `wantPlaying` describe the player after the track from
    // `startAt` has run out.
    struct Case {
        const char* what;
        int tracks;
        int startAt;
        bool loop;
        bool shuffle;
        int wantIndex;
        bool wantPlaying;
    };
    // In the last case loop is on as well, but shuffle decides: a list of one has no other track
    // to pick, so nothing plays on.
    const Case cases[] = {
        {"middle track moves on", 3, 1, false, false, 2, true},
        {"last track, loop off, stops", 3, 2, false, false, 2, false},
        {"last track, loop on, wraps", 3, 2, true, false, 0, true},
        {"one track, loop on, plays again", 1, 0, true, false, 0, true},
        {"one track, shuffle, goes idle", 1, 0, true, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list is rebuilt only when the count changes, which is before the first case and
        // again before the fourth.
        if (player->musicClips.size() != static_cast<std::size_t>(c.tracks)) {
            playList->ClearPLayList();
            std::vector<std::shared_ptr<Clip>> clips;
            for (int i = 0; i < c.tracks; ++i) clips.push_back(track(std::string(c.what) + std::to_string(i), 0.5));
            load(clips);
        }
        start();
        // Loop and shuffle carry over from the case before, so each is toggled only where it
        // differs.
        if (player->isLoop() != c.loop) player->ToggleLoop();
        if (player->isShuffle() != c.shuffle) player->ToggleShuffle();
        player->SetUpMusicAudioClip(c.startAt, true);
        playToEnd();
        EXPECT_EQ(player->currentClipIndex, c.wantIndex);
        EXPECT_EQ(player->IsPlaying(), c.wantPlaying);
        // A list that has run out is stopped, not idle: it counts as interrupted, the slider is
        // back at 0 and the button offers play.
        if (!c.wantPlaying && !c.shuffle) {
            EXPECT_TRUE(player->Interrupted());
            EXPECT_EQ(musicSlider().value(), 0.0f);
            EXPECT_EQ(player->playButtonImage->sprite, playIcon);
        }
        if (c.shuffle) {
            // Idle: the end-of-track test keeps firing without effect and play does nothing.
            EXPECT_TRUE(idle());
            events->PlayButtonEvent();
            stepFrames(2);
            EXPECT_TRUE(idle());
        }
        player->StopMusicAudioClip();
    }
}

TEST_F(MusicPlayerTest, LastTrackStoppedByItsEndRestartsFromZero) {
    threeTracks();
    // Loop is on at start and would carry the end of the last track over to index 0.
    if (player->isLoop()) player->ToggleLoop();
    player->SetUpMusicAudioClip(2, true);
    playToEnd();
    ASSERT_FALSE(player->IsPlaying());
    // The stop at the end counts as an interruption with the slider at 0, so the button starts the
    // same track from its beginning.
    events->PlayButtonEvent();
    stepFrames(2);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(player->currentClipIndex, 2);
    EXPECT_LT(source->time(), 0.1);
}

TEST_F(MusicPlayerTest, NextAndPreviousWrapOnlyWithLoop) {
    threeTracks();
    player->PreviousMusicClip();
    EXPECT_EQ(player->currentClipIndex, 2);  // loop is on at start
    player->ToggleLoop();
    EXPECT_EQ(player->loopButtonImage->sprite, player->loopIcons[0]);
    // Back to the first track, where with loop off there is no previous one to go to.
    player->SetUpMusicAudioClip(0, true);
    player->PreviousMusicClip();
    EXPECT_EQ(player->currentClipIndex, 0);
    EXPECT_TRUE(player->IsPlaying() || !player->Interrupted());
    player->NextMusicClip();
    EXPECT_EQ(player->currentClipIndex, 1);
    // A paused player moves to the next track without starting it.
    player->PauseAudioClip();
    player->NextMusicClip();
    stepFrames(2);
    EXPECT_EQ(player->currentClipIndex, 2);
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(MusicPlayerTest, ShuffleNeverPicksTheCurrentTrackAndReachesEveryOther) {
    load({track("a", 0.2), track("b", 0.2), track("c", 0.2), track("d", 0.2)});
    start();
    // A fixed seed gives the same picks on every run, so the counts below cannot fail by chance.
    core::Random::shared().seed(7);
    player->currentClipIndex = 2;
    std::map<int, int> seen;
    // Three tracks are allowed, so 400 picks average about 133 for each; the floor of 80 leaves
    // room for spread but not for a track that is rarely reached.
    for (int i = 0; i < 400; ++i) ++seen[player->GetRandomMusicClipIndex()];
    EXPECT_EQ(seen.count(2), 0u);
    for (int other : {0, 1, 3}) EXPECT_GT(seen[other], 80) << other;
    playList->ClearPLayList();
    // -1 means that there is no other track to pick, which holds for an empty list and for a list
    // of one.
    EXPECT_EQ(player->GetRandomMusicClipIndex(), -1);
    load({track("solo", 0.2)});
    EXPECT_EQ(player->GetRandomMusicClipIndex(), -1);
}

TEST_F(MusicPlayerTest, SeekingExactlyToTheEndMovesToTheNextTrack) {
    threeTracks();
    player->PlayAudioClipAtTime(0.5f);
    stepFrames(1);
    EXPECT_EQ(player->currentClipIndex, 0);
    EXPECT_NEAR(source->time(), 0.5, 0.05);
    // The end is taken from the clip itself, so the seek hits it exactly. No frame runs before the
    // next check: the seek moves on by itself.
    player->PlayAudioClipAtTime(static_cast<float>(player->musicClips[0]->audioClip->lengthSeconds()));
    EXPECT_EQ(player->currentClipIndex, 1);
    EXPECT_TRUE(player->IsPlaying());
}

TEST_F(MusicPlayerTest, DraggingThePositionSliderHoldsFollowAndTheEndOfTrack) {
    threeTracks();
    // A press without a release. Until it ends, the slider belongs to the user and not to the
    // sound.
    events->MusicSliderPotentialDrag();
    // Close to the end but short of it. If the slider still followed the sound, it would read
    // about 0.35 after the 20 frames.
    musicSlider().setValue(0.99f);
    stepFrames(20);
    EXPECT_EQ(musicSlider().value(), 0.99f);
    EXPECT_EQ(player->currentClipIndex, 0);
    // The label follows the dragged slider and cuts to whole seconds, so 0.99 reads "00:00".
    EXPECT_EQ(timeLabel->text, "00:00 / 00:01");
    musicSlider().setValue(0.25f);
    // Letting go seeks to where the slider stands, and the slider follows the sound again.
    events->MusicSliderEndDrag();
    stepFrames(1);
    EXPECT_FALSE(player->clickBeganOnMusicSlider);
    EXPECT_NEAR(source->time(), 0.25, 0.05);
    // A click while paused only moves the slider; the next play starts there.
    player->PauseAudioClip();
    events->MusicSliderPotentialDrag();
    musicSlider().setValue(0.6f);
    events->MusicSliderClick();
    stepFrames(1);
    EXPECT_FALSE(player->IsPlaying());
    events->PlayButtonEvent();
    stepFrames(1);
    EXPECT_NEAR(source->time(), 0.6, 0.05);
    // Six more frames are 0.1 s, enough to see the slider move on from where it was put.
    stepFrames(6);
    EXPECT_GT(musicSlider().value(), 0.6f);
}

TEST_F(MusicPlayerTest, PlayButtonPausesResumesAndIgnoresIdle) {
    threeTracks();
    // One button does both jobs: it pauses a playing track and resumes after a pause or a stop, as
    // both leave the player interrupted. No frame is stepped, so the change has to happen within
    // the call.
    events->PlayButtonEvent();
    EXPECT_TRUE(player->Interrupted());
    EXPECT_FALSE(player->IsPlaying());
    events->PlayButtonEvent();
    EXPECT_TRUE(player->IsPlaying());
    events->StopButtonEvent();
    EXPECT_TRUE(player->Interrupted());
    events->PlayButtonEvent();
    EXPECT_TRUE(player->IsPlaying());
}

TEST_F(MusicPlayerTest, DownloadBarShowsFullFromNinetyFivePercent) {
    start();
    // 0.94 and 0.95 lie on either side of the step; 0.99 shows that the bar stays full above it.
    for (const auto& [value, shown] :
         std::map<float, float>{{0.0f, 0.0f}, {0.5f, 0.5f}, {0.94f, 0.94f}, {0.95f, 1.0f}, {0.99f, 1.0f}}) {
        player->SetDownloadProgress(value);
        EXPECT_FLOAT_EQ(player->downloadProgressImage->fillAmount(), shown) << value;
    }
}

TEST_F(MusicPlayerTest, MuteShowsTheSilentIconAndTheVolumeSliderUnmutes) {
    threeTracks();
    // The base fixture has no icon manager, so the test puts one on the button's image and gives
    // it a frame to start.
    auto& iconManager = player->soundButtonImage->gameObject().addComponent<SoundIconManager>();
    (void)iconManager;
    stepFrames(1);
    // Neighbouring values stand on both sides of each step: 0.6 and 0.59, 0.3 and 0.29, a trace
    // above 0 and 0 itself. The map goes through its keys in rising order, so the volume climbs
    // from 0 to 1.
    const std::map<float, int> levels{{1.0f, 0}, {0.6f, 0}, {0.59f, 1}, {0.3f, 1}, {0.29f, 2}, {0.0001f, 2}, {0.0f, 3}};
    for (const auto& [value, icon] : levels) {
        volumeSlider().setValue(value);
        stepFrames(1);
        EXPECT_EQ(player->soundButtonImage->sprite, player->soundVolumeIcons[static_cast<std::size_t>(icon)]) << value;
        EXPECT_FLOAT_EQ(source->volume(), value);
    }
    // This volume belongs to icon 1, which must come back after the mute and so shows that the
    // level was kept.
    volumeSlider().setValue(0.4f);
    events->SoundButtonEvent();
    stepFrames(2);
    EXPECT_TRUE(player->Muted());
    EXPECT_TRUE(source->mute());
    EXPECT_EQ(player->soundButtonImage->sprite, player->soundVolumeIcons[3]);
    // Pressing the slider is enough to unmute the source at once; the icon follows in the next
    // frame.
    events->SoundLevelSliderPotentialDrag();
    EXPECT_FALSE(source->mute());
    stepFrames(1);
    EXPECT_EQ(player->soundButtonImage->sprite, player->soundVolumeIcons[1]);
}

TEST_F(MusicPlayerTest, NowPlayingPanelTogglesUntilItShowsTheTitle) {
    auto withArt = track("cover", 0.5);
    withArt->icon = ui::Sprite::solid("art", 2, 2, glm::vec4(1, 0, 0, 1));
    load({track("plain", 0.5), withArt});
    start();
    auto& animator = *player->musicInfoAnimator;
    stepFrames(2);
    EXPECT_EQ(animator.currentState(), "Swap");
    // Half a second goes past the title change at 0.15 s and the end of the clip at 0.3 s.
    stepFrames(30);
    EXPECT_EQ(info->musicName->text, "plain.wav");
    // A track without an icon of its own gets the empty art.
    EXPECT_EQ(info->musicIcon->sprite, emptyArt);
    stepFrames(30);
    // Once the title is right the panel must rest: a trigger still waiting would start the swap
    // again.
    EXPECT_EQ(animator.currentState(), "Idle");
    EXPECT_FALSE(animator.isTriggerSet("Toggle"));
    player->SetUpMusicAudioClip(1, true);
    stepFrames(30);
    EXPECT_EQ(info->musicName->text, "cover.wav");
    EXPECT_EQ(info->musicIcon->sprite, withArt->icon);
}

TEST_F(MusicPlayerTest, AMissingPanelPartEndsOnlyThatFramesWork) {
    load({track("a", 1.0)});
    // Clearing the reference is not enough, as start-up would look the panel up again; the new
    // name makes that search fail.
    player->musicInfoAnimator = nullptr;
    engine.find("Music Info")->setName("Gone");
    start();
    player->SetUpMusicAudioClip(0, true);
    stepFrames(30);
    // The slider and the time label keep working without the panel, and its absence is not logged
    // as an error.
    EXPECT_NEAR(musicSlider().value(), 0.5, 0.05);
    EXPECT_EQ(timeLabel->text, "00:00 / 00:01");
    EXPECT_EQ(log.count(core::LogLevel::Error), 0);
}

// Every frame a fresh decoder gives, to its end: the real length in seconds.
double decodedSeconds(const std::string& path) {
    auto clip = audio::AudioClip::fromFile(path);
    if (!clip) return 0.0;
    std::string error;
    auto d = clip->openDecoder(error);
    if (!d) return 0.0;
    // The buffer holds 4096 frames with one sample per channel, while `read` counts in frames. The
    // sum divided by the sample rate is therefore in seconds.
    std::vector<float> buffer(4096 * static_cast<std::size_t>(clip->channels()));
    std::uint64_t total = 0;
    while (const std::size_t got = d->read(buffer.data(), 4096)) total += got;
    return static_cast<double>(total) / clip->sampleRate();
}

struct RealEndCase {
    const char* what;
    // Writes the track into the data folder; false when this machine cannot (no MP3 encoder).
    std::function<bool(const std::filesystem::path&)> write;
    // The extension also decides the audio type the test gives the entry.
    const char* file;
    // Changes the file once the track is set up, or nothing.
    std::function<void(const std::filesystem::path&)> change = nullptr;
};

bool joinedMp3(const std::filesystem::path& path, std::vector<audio_test::AudioTestFiles::Mp3Part> parts) {
    return audio_test::AudioTestFiles::joinedMp3(path.string(), parts);
}

// Tracks whose sound ends away from the length found at load: MP3s joined from parts of other
// rates and channels (their frame scan is wrong both ways), and a WAV cut short on disk.
const RealEndCase kRealEndCases[] = {
    {"an MP3 that changes to mono 22 kHz, longer than scanned",
     [](const auto& path) {
         // A part reads as channels, sample rate, seconds and tone.
         return joinedMp3(path, {{2, 44100, 1.0, 440.0}, {1, 22050, 1.0, 660.0}});
     },
     "longer.mp3"},
    {"an MP3 that changes to stereo 44 kHz, shorter than scanned",
     [](const auto& path) {
         // The same formats in the other order, which turns the error of the scan round.
         return joinedMp3(path, {{1, 22050, 1.0, 440.0}, {2, 44100, 1.0, 660.0}});
     },
     "shorter.mp3"},
    {"a WAV cut to half on disk",
     [](const auto& path) {
         // Three seconds at 4 bytes a frame. The change below leaves 44 + 288000 bytes: the header
         // and 72000 frames, so 1.5 s.
         return audio_test::AudioTestFiles::write(path.string(), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000,
                                                  audio_test::AudioTestFiles::sine(2, 48000, 3 * 48000, 440.0, 0.3));
     },
     "cut.wav", [](const auto& path) { std::filesystem::resize_file(path, 44 + 48000 * 4 * 3 / 2); }},
};

// The player moves on when the sound has really ended, also where the stored length was wrong:
// a one-track list with loop on plays it again, every time, and a two-track list goes on to the
// second. From the real end on, the row, the slider and the total time show the real length.
TEST_F(MusicPlayerTest, ATrackWhoseSoundEndsAwayFromItsLengthAdvancesLoopsAndShowsItsRealLength) {
    for (const RealEndCase& c : kRealEndCases) {
        for (const int tracks : {1, 2}) {
            SCOPED_TRACE(std::string(c.what) + (tracks == 1 ? ", one track, loop on" : ", two tracks"));
            if (!player->musicClips.empty()) playList->ClearPLayList();
            // Rows of the cleared list go at the end of a frame, before the next case adds its
            // own.
            stepFrames(1);
            const auto path = dataDir / c.file;
            // The skip returns from the test, so no further case runs after it.
            if (!c.write(path)) GTEST_SKIP() << "no MP3 encoder in this libsndfile";
            // Built by hand, because `track` writes a plain WAV whose length is right.
            auto odd = std::make_shared<Clip>();
            odd->name = c.file;
            odd->url = "file://" + path.string();
            odd->audioType = path.extension() == ".mp3" ? 13 : 20;
            odd->audioClip = audio::AudioClip::fromFile(path.string());
            ASSERT_TRUE(odd->audioClip);
            const double stored = odd->audioClip->lengthSeconds();
            std::vector<std::shared_ptr<Clip>> clips{odd};
            if (tracks == 2) clips.push_back(track("next", 0.5));
            load(clips);
            start();
            player->SetUpMusicAudioClip(0, true);
            // The file changes only after the set-up, when the player already holds the old
            // length.
            if (c.change) c.change(path);
            const double real = decodedSeconds(path.string());
            const std::string realText = CommonUtil::TimeToString(static_cast<float>(real));
            // The two lengths must differ as text too, or the label could not show a correction: 3
            // s reads "00:03" and 1.5 s "00:01".
            ASSERT_NE(CommonUtil::TimeToString(static_cast<float>(stored)), realText) << stored << " " << real;
            ASSERT_EQ(row(0).itemLength->text, CommonUtil::TimeToString(static_cast<float>(stored)));

            playToEnd();
            EXPECT_EQ(player->currentClipIndex, tracks == 1 ? 0 : 1);
            EXPECT_TRUE(player->IsPlaying());
            // Learned only where the sound really ended: the whole of it played.
            EXPECT_NEAR(odd->audioClip->lengthSeconds(), real, 1e-9);
            EXPECT_EQ(row(0).itemLength->text, realText);
            // With two tracks the slider and the total time already belong to the second one, so
            // only the first track's row can be checked.
            if (tracks == 1) {
                EXPECT_EQ(player->totalTime, realText);
                EXPECT_FLOAT_EQ(musicSlider().maxValue, static_cast<float>(real));
                // It keeps looping, now by its real length.
                playToEnd();
                EXPECT_EQ(player->currentClipIndex, 0);
                EXPECT_TRUE(player->IsPlaying());
                EXPECT_LT(source->time(), 0.2);
            }
            EXPECT_EQ(log.count(core::LogLevel::Error), 0);
            // Silences the player before the next case clears its list.
            player->StopMusicAudioClip();
        }
    }
}

// After the list was cleared the transport buttons and the rows' play buttons do nothing: no
// sound, no error, no crash report, nothing skipped by the frame guard.
TEST_F(MusicPlayerTest, AfterTheListIsClearedTheControlsDoNothing) {
    std::vector<core::ScriptGuard::Report> crashes;
    core::ScriptGuard::setCrashHandler([&](const core::ScriptGuard::Report& r) { crashes.push_back(r); });
    std::vector<ui::Button*> buttons;
    for (const char* handler :
         {"PlayButtonEvent", "NextMusicButtonEvent", "PreviousMusicButtonEvent", "StopButtonEvent"}) {
        auto& button = make(handler).addComponent<ui::Button>();
        // The buttons reach the music object by method name, so each click goes through the
        // binding and not straight to the player.
        button.onClick.addBinding(*musicObject, std::string("UIEvents.") + handler);
        buttons.push_back(&button);
    }
    // The second pass also shows that a cleared list can be filled and played again.
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "cleared while paused" : "cleared while playing");
        load({track("a", 1.0), track("b", 1.0), track("c", 1.0)});
        start();
        player->SetUpMusicAudioClip(1, true);
        stepFrames(10);
        if (paused) player->PauseAudioClip();
        // Fetched before the clear, while the row can still be looked up. It is not used after the
        // next frames, as it goes with its row.
        ui::Button* rowPlay = row(1).playButtonImage->gameObject().getComponent<ui::Button>();
        playList->ClearPLayList();
        // The rows go at the end of the frame; a tap before that finds no track.
        rowPlay->click();
        stepFrames(2);
        // Further rounds press each button after all the others as well, such as play after stop,
        // which would resume a track if one were left.
        for (int round = 0; round < 3; ++round) {
            for (ui::Button* b : buttons) {
                b->click();
                stepFrames(1);
                EXPECT_FALSE(player->IsPlaying()) << b->gameObject().name();
                EXPECT_FALSE(source->isPlaying()) << b->gameObject().name();
            }
        }
        // Half a second more, in case something starts late.
        stepFrames(30);
        EXPECT_FALSE(player->IsPlaying());
        EXPECT_TRUE(player->musicClips.empty());
        EXPECT_EQ(player->playButtonImage->sprite, playIcon);
    }
    // These counts cover both passes.
    EXPECT_EQ(log.count(core::LogLevel::Error), 0);
    EXPECT_EQ(log.countContaining("frame step skipped"), 0);
    EXPECT_TRUE(crashes.empty());
    // The handler is shared and refers to the local `crashes`, so it has to come off before that
    // vector goes.
    core::ScriptGuard::setCrashHandler({});
}

}  // namespace
