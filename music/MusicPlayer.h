#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/core/Bindings.h"
#include "platform/core/ScriptOf.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class MusicTime;
class PlayList;

// The music player: the track list, the one set-up track, and the transport (playing, paused,
// stopped), mute, loop over the list and shuffle. Each frame it moves the position slider with
// the sound, writes the time label, applies the volume slider, advances at the end of a track
// and shows how much of a streamed track has arrived. The playlist view is told which row is
// selected and which icon each row shows.
class MusicPlayer : public core::ScriptOf<MusicPlayer> {
public:
    static constexpr std::string_view kClassName = "MusicPlayer";
    static void bind(core::Bindings& b);

    // One playlist entry. Held by shared pointer: rows and listeners refer to the very record.
    struct MusicClip {
        enum class Type : std::int32_t { BUILT_IN = 0, URL = 1 };

        bool showContents = true;
        std::shared_ptr<audio::AudioClip> audioClip;
        // The platform's encoding code handed to the stream loader: 13 MPEG audio, 20 WAV.
        std::int32_t audioType = 0;
        std::string url;
        std::shared_ptr<ui::Sprite> icon;
        std::string name;
        Type type = Type::BUILT_IN;
    };
    using Type = MusicClip::Type;
    using MusicClips = std::vector<std::shared_ptr<MusicClip>>;

    MusicClips musicClips;
    core::Ref<audio::AudioSource> audioSource;
    std::string totalTime = "00:00";
    std::int32_t currentClipIndex = 0;
    core::Ref<MusicTime> musicTime;
    core::Ref<ui::Slider> soundLevelSlider;
    core::Ref<ui::Slider> musicSlider;
    core::Ref<ui::Text> musicClipNumber;
    std::shared_ptr<audio::AudioClip> currentAudioClip;
    // [0] loud, [1] medium, [2] low, [3] silent or muted.
    std::array<std::shared_ptr<ui::Sprite>, 4> soundVolumeIcons;
    // [0] off, [1] on.
    std::array<std::shared_ptr<ui::Sprite>, 2> loopIcons;
    std::array<std::shared_ptr<ui::Sprite>, 2> shuffleIcons;
    std::shared_ptr<ui::Sprite> playIcon;
    std::shared_ptr<ui::Sprite> pauseIcon;
    std::shared_ptr<ui::Sprite> loadingIcon;
    core::Ref<ui::Image> downloadProgressImage;
    core::Ref<ui::Image> loopButtonImage;
    core::Ref<ui::Image> shuffleButtonImage;
    core::Ref<ui::Image> soundButtonImage;
    core::Ref<ui::Image> playButtonImage;
    core::Ref<ui::Animator> musicInfoAnimator;
    bool clickBeganOnMusicSlider = false;
    core::Ref<PlayList> playList;

    // The first player created; a later one does not replace it.
    static inline core::Ref<MusicPlayer> instance;
    // The track set up before the current one; -1 until a second set-up. Lives for the run.
    static inline std::int32_t prevURL = -1;

    void SetUpMusicAudioClip(std::int32_t index, bool playClip);
    void PlayAudioClip();
    void PlayAudioClipAtTime(float time);
    void PauseAudioClip();
    void StopMusicAudioClip();
    void NextMusicClip();
    void PreviousMusicClip();
    std::int32_t GetRandomMusicClipIndex() const;
    void SetUpTotalTime();
    void MuteAudioClip();
    void UnMuteAudioClip();
    void ToggleLoop();
    void ToggleShuffle();
    void SetDownloadProgress(float value);
    void SetAudioClip(std::shared_ptr<audio::AudioClip> clip);

    bool Interrupted() const { return interrupted_; }
    bool IsPlaying() const;
    bool Muted() const { return muted_; }
    bool isLoop() const { return loop_; }
    bool isShuffle() const { return shuffle_; }

protected:
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    void frameStep();
    // The end of the set-up track: its sound has ended, or the slider is in its last 0.1 s.
    bool trackEnded();
    // Lets go of a track whose entry is gone once it has stopped: nothing is set up then.
    void forgetTrack();
    // A track to act on: one in the list, or one that outlived its entry and still sounds.
    bool hasTrack() const;
    void SetMusicSliderValue();
    void SetLoopIcon();
    void SetShuffleIcon();
    void SetUpRandomMusicAudioClip();
    void ToggleMusicInfoAnimator();
    // Length in seconds of currentAudioClip; 0 without one.
    double length() const;
    // The set-up entry; null when the list is empty (cleared, or its last entry removed).
    const MusicClip* current() const;
    audio::AudioSource& source() const;
    ui::Slider& slider() const;
    PlayList* view() const;
    void setFace(const core::Ref<ui::Image>& image, const std::shared_ptr<ui::Sprite>& sprite) const;

    bool interrupted_ = false;
    bool muted_ = false;
    bool loop_ = true;
    bool shuffle_ = false;
    bool ownsDisplayAwake_ = false;
    std::set<std::string, std::less<>> frameErrorsSeen_;
};
