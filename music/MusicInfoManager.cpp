#include "music/MusicInfoManager.h"

#include "music/MusicPlayer.h"
#include "platform/core/GameObject.h"

void MusicInfoManager::onStart() {
    if (!musicInfoAnimator) musicInfoAnimator = gameObject().getComponent<ui::Animator>();
}

void MusicInfoManager::SetMusicInfo() {
    MusicPlayer* player = MusicPlayer::instance.get();
    if (!player) return;
    const std::int32_t i = player->currentClipIndex;
    if (i < 0 || i >= static_cast<std::int32_t>(player->musicClips.size())) return;
    if (ui::Animator* animator = musicInfoAnimator.get()) animator->ResetTrigger("Toggle");
    ApplyInfo(i);
}

void MusicInfoManager::ApplyInfo(std::int32_t index) {
    MusicPlayer* player = MusicPlayer::instance.get();
    if (!player || index < 0 || index >= static_cast<std::int32_t>(player->musicClips.size())) return;
    const MusicPlayer::MusicClip& track = *player->musicClips.at(static_cast<std::size_t>(index));
    if (ui::Image* art = musicIcon.get()) art->sprite = track.icon ? track.icon : emptyArt;
    if (ui::Text* title = musicName.get()) title->text = track.name;
}
