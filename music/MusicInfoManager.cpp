/*
 * Fills the now-playing panel from the player's current entry and keeps its tag line and cover in
 * step with that entry's audio. SetMusicInfo() takes the player's index, ApplyInfo() shows title
 * and art and remembers the entry, and ShowTags() shows what the audio itself carries. onUpdate()
 * then watches the remembered entry for a change of audio.
 */
#include "music/MusicInfoManager.h"

#include "music/CoverArt.h"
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
    // Held weakly, so the panel does not keep an entry alive once the player has let it go.
    shownTrack_ = player->musicClips.at(static_cast<std::size_t>(index));
    ShowTags(track.audioClip);
}

void MusicInfoManager::onUpdate() {
    // A streamed entry's audio arrives after its title shows, and goes when it loses the
    // selection.
    const std::shared_ptr<const MusicPlayer::MusicClip> track = shownTrack_.lock();
    // An entry that is gone counts as having no audio, which empties the tag line and hides the
    // cover.
    const std::shared_ptr<audio::AudioClip> clip = track ? track->audioClip : nullptr;
    // Comparing pointers keeps this cheap each frame; the cover is decoded only when the audio
    // changes.
    if (clip != shownClip_) ShowTags(clip);
}

std::string MusicInfoManager::tagLine(const audio::TrackTags& tags) {
    // Also covers the case of neither, as the artist is then empty too.
    if (tags.title.empty()) return tags.artist;
    if (tags.artist.empty()) return tags.title;
    return tags.title + " \u00B7 " + tags.artist;
}

void MusicInfoManager::ShowTags(const std::shared_ptr<audio::AudioClip>& clip) {
    // The same audio shown again keeps its decoded cover.
    if (clip != shownClip_) cover_ = clip ? CoverArt::decode(clip->tags().picture, clip->name()) : nullptr;
    // Set only after the comparison above, which needs the clip shown before.
    shownClip_ = clip;
    if (ui::Text* line = musicTags.get()) line->text = clip ? tagLine(clip->tags()) : std::string();
    if (ui::Image* layer = musicCover.get()) {
        layer->sprite = cover_;
        layer->gameObject().setActive(cover_ != nullptr);
    }
}
