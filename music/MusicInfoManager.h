#pragma once

#include "music/MusicPlayer.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Ref.h"
#include "platform/core/Bindings.h"
#include "platform/core/ScriptOf.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The now-playing panel ("Music Info"): cover art and title of the set-up track. Its "Toggle"
// animation calls SetMusicInfo at the moment the content should change.
class MusicInfoManager : public core::ScriptOf<MusicInfoManager> {
public:
    static constexpr std::string_view kClassName = "MusicInfoManager";
    static void bind(core::Bindings& b) { b.add("SetMusicInfo", &MusicInfoManager::SetMusicInfo); }

    core::Ref<ui::Image> musicIcon;
    core::Ref<ui::Text> musicName;
    // Empty: the controller on this object.
    core::Ref<ui::Animator> musicInfoAnimator;
    std::shared_ptr<ui::Sprite> emptyArt;
    // Beyond the title and the art: the line of the track's own tags ("Title · Artist") and its
    // embedded cover, a layer over the art that is hidden when there is none. They follow the
    // track the title shows, and fill in when its audio arrives. Either may be left empty.
    core::Ref<ui::Text> musicTags;
    core::Ref<ui::Image> musicCover;

    void SetMusicInfo();

    // "Title · Artist", or whichever of the two the tags hold; empty when neither.
    static std::string tagLine(const audio::TrackTags& tags);

protected:
    void onStart() override;
    void onUpdate() override;

private:
    void ApplyInfo(std::int32_t index);
    void ShowTags(const std::shared_ptr<audio::AudioClip>& clip);

    // The track the title shows, the audio whose tags are shown for it (held at most a frame
    // longer than the track holds it) and its decoded cover.
    std::weak_ptr<const MusicPlayer::MusicClip> shownTrack_;
    std::shared_ptr<audio::AudioClip> shownClip_;
    std::shared_ptr<ui::Sprite> cover_;
};
