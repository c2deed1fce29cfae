#include "MusicFixture.h"

#include "music/SoundIconManager.h"
#include "platform/core/Random.h"
#include "platform/ui/Animator.h"

#include <gtest/gtest.h>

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
    bool idle() const { return !player->IsPlaying() && !player->Interrupted(); }
};

TEST_F(MusicPlayerTest, StartUpFindsTheTaggedPartsAndShowsTheLoopIcon) {
    start();
    EXPECT_EQ(player->audioSource.get(), source);
    ASSERT_TRUE(player->soundLevelSlider && player->musicSlider && player->musicTime && player->musicInfoAnimator);
    EXPECT_EQ(volumeSlider().maxValue, 1.0f);
    EXPECT_EQ(player->loopButtonImage->sprite, player->loopIcons[1]);
    EXPECT_EQ(player->shuffleButtonImage->sprite, nullptr);
    EXPECT_TRUE(engine.input().keepDisplayAwake());
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(timeLabel->text, "00:00 / 00:00");
}

TEST_F(MusicPlayerTest, SetUpPlaysTheTrackAndTheSliderFollowsTheSound) {
    load({track("a", 2.0), track("b", 3.0)});
    start();
    player->SetUpMusicAudioClip(1, true);
    EXPECT_EQ(number->text, "2/2");
    EXPECT_EQ(player->totalTime, "00:03");
    EXPECT_FLOAT_EQ(musicSlider().maxValue, 3.0f);
    EXPECT_EQ(player->playButtonImage->sprite, pauseIcon);
    EXPECT_FLOAT_EQ(player->downloadProgressImage->fillAmount(), 1.0f);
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
    for (int index : {-1, 3, 100}) {
        player->SetUpMusicAudioClip(index, true);
        EXPECT_EQ(number->text, "1/3") << index;
        EXPECT_TRUE(player->IsPlaying()) << index;
        EXPECT_EQ(player->currentClipIndex, 0) << index;
    }
    EXPECT_GE(source->time(), before);
}

TEST_F(MusicPlayerTest, TrackNumberReadsPositionSlashCount) {
    std::vector<std::shared_ptr<Clip>> twelve;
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
    const float paused = musicSlider().value();
    EXPECT_GT(paused, 0.4f);
    stepFrames(30);
    EXPECT_EQ(musicSlider().value(), paused);
    player->PlayAudioClip();
    stepFrames(1);
    EXPECT_NEAR(source->time(), paused, 0.05);
    player->StopMusicAudioClip();
    EXPECT_EQ(musicSlider().value(), 0.0f);
    EXPECT_FALSE(player->IsPlaying());
    player->PlayAudioClip();
    stepFrames(1);
    EXPECT_LT(source->time(), 0.05);
    EXPECT_TRUE(player->IsPlaying());
}

TEST_F(MusicPlayerTest, EndOfTrackFollowsTheLoopAndShuffleRules) {
    struct Case {
        const char* what;
        int tracks;
        int startAt;
        bool loop;
        bool shuffle;
        int wantIndex;
        bool wantPlaying;
    };
    const Case cases[] = {
        {"middle track moves on", 3, 1, false, false, 2, true},
        {"last track, loop off, stops", 3, 2, false, false, 2, false},
        {"last track, loop on, wraps", 3, 2, true, false, 0, true},
        {"one track, loop on, plays again", 1, 0, true, false, 0, true},
        {"one track, shuffle, goes idle", 1, 0, true, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (player->musicClips.size() != static_cast<std::size_t>(c.tracks)) {
            playList->ClearPLayList();
            std::vector<std::shared_ptr<Clip>> clips;
            for (int i = 0; i < c.tracks; ++i) clips.push_back(track(std::string(c.what) + std::to_string(i), 0.5));
            load(clips);
        }
        start();
        if (player->isLoop() != c.loop) player->ToggleLoop();
        if (player->isShuffle() != c.shuffle) player->ToggleShuffle();
        player->SetUpMusicAudioClip(c.startAt, true);
        playToEnd();
        EXPECT_EQ(player->currentClipIndex, c.wantIndex);
        EXPECT_EQ(player->IsPlaying(), c.wantPlaying);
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
    if (player->isLoop()) player->ToggleLoop();
    player->SetUpMusicAudioClip(2, true);
    playToEnd();
    ASSERT_FALSE(player->IsPlaying());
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
    core::Random::shared().seed(7);
    player->currentClipIndex = 2;
    std::map<int, int> seen;
    for (int i = 0; i < 400; ++i) ++seen[player->GetRandomMusicClipIndex()];
    EXPECT_EQ(seen.count(2), 0u);
    for (int other : {0, 1, 3}) EXPECT_GT(seen[other], 80) << other;
    playList->ClearPLayList();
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
    player->PlayAudioClipAtTime(static_cast<float>(player->musicClips[0]->audioClip->lengthSeconds()));
    EXPECT_EQ(player->currentClipIndex, 1);
    EXPECT_TRUE(player->IsPlaying());
}

TEST_F(MusicPlayerTest, DraggingThePositionSliderHoldsFollowAndTheEndOfTrack) {
    threeTracks();
    events->MusicSliderPotentialDrag();
    musicSlider().setValue(0.99f);
    stepFrames(20);
    EXPECT_EQ(musicSlider().value(), 0.99f);
    EXPECT_EQ(player->currentClipIndex, 0);
    EXPECT_EQ(timeLabel->text, "00:00 / 00:01");
    musicSlider().setValue(0.25f);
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
    stepFrames(6);
    EXPECT_GT(musicSlider().value(), 0.6f);
}

TEST_F(MusicPlayerTest, PlayButtonPausesResumesAndIgnoresIdle) {
    threeTracks();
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
    for (const auto& [value, shown] : std::map<float, float>{{0.0f, 0.0f}, {0.5f, 0.5f}, {0.94f, 0.94f}, {0.95f, 1.0f}, {0.99f, 1.0f}}) {
        player->SetDownloadProgress(value);
        EXPECT_FLOAT_EQ(player->downloadProgressImage->fillAmount(), shown) << value;
    }
}

TEST_F(MusicPlayerTest, MuteShowsTheSilentIconAndTheVolumeSliderUnmutes) {
    threeTracks();
    auto& iconManager = player->soundButtonImage->gameObject().addComponent<SoundIconManager>();
    (void)iconManager;
    stepFrames(1);
    const std::map<float, int> levels{{1.0f, 0}, {0.6f, 0}, {0.59f, 1}, {0.3f, 1}, {0.29f, 2}, {0.0001f, 2}, {0.0f, 3}};
    for (const auto& [value, icon] : levels) {
        volumeSlider().setValue(value);
        stepFrames(1);
        EXPECT_EQ(player->soundButtonImage->sprite, player->soundVolumeIcons[static_cast<std::size_t>(icon)]) << value;
        EXPECT_FLOAT_EQ(source->volume(), value);
    }
    volumeSlider().setValue(0.4f);
    events->SoundButtonEvent();
    stepFrames(2);
    EXPECT_TRUE(player->Muted());
    EXPECT_TRUE(source->mute());
    EXPECT_EQ(player->soundButtonImage->sprite, player->soundVolumeIcons[3]);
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
    stepFrames(30);
    EXPECT_EQ(info->musicName->text, "plain.wav");
    EXPECT_EQ(info->musicIcon->sprite, emptyArt);
    stepFrames(30);
    EXPECT_EQ(animator.currentState(), "Idle");
    EXPECT_FALSE(animator.isTriggerSet("Toggle"));
    player->SetUpMusicAudioClip(1, true);
    stepFrames(30);
    EXPECT_EQ(info->musicName->text, "cover.wav");
    EXPECT_EQ(info->musicIcon->sprite, withArt->icon);
}

TEST_F(MusicPlayerTest, AMissingPanelPartEndsOnlyThatFramesWork) {
    load({track("a", 1.0)});
    player->musicInfoAnimator = nullptr;
    engine.find("Music Info")->setName("Gone");
    start();
    player->SetUpMusicAudioClip(0, true);
    stepFrames(30);
    EXPECT_NEAR(musicSlider().value(), 0.5, 0.05);
    EXPECT_EQ(timeLabel->text, "00:00 / 00:01");
    EXPECT_EQ(log.count(core::LogLevel::Error), 0);
}

}  // namespace
