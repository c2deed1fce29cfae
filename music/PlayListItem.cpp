/*
 * Shows one track and turns presses of its play button into calls on the player. The row holds no
 * track of its own: entry() looks it up by index in the player's list each time, so the index must
 * be kept current when tracks are removed. Downloads are left to the stream loader; ShowStreaming
 * gives the row its look during one, and ResetAttributes the look at rest. Labels and pictures
 * that are not set are skipped.
 */
#include "music/PlayListItem.h"

#include "common/CommonUtil.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "visual/Rotate.h"

namespace {

constexpr const char* kTag = "MUSIC";

std::string lengthText(const audio::AudioClip& clip) {
    return CommonUtil::TimeToString(static_cast<float>(clip.lengthSeconds()));
}

}  // namespace

// The record belongs to the player's list, so the pointer must not be kept past a call that may
// remove the track.
MusicPlayer::MusicClip* PlayListItem::entry() const {
    MusicPlayer* player = MusicPlayer::instance.get();
    if (!player || index < 0 || index >= static_cast<std::int32_t>(player->musicClips.size())) return nullptr;
    return player->musicClips[static_cast<std::size_t>(index)].get();
}

void PlayListItem::SetNumber(const std::string& value) {
    if (ui::Text* t = itemNumber.get()) t->text = value;
}

void PlayListItem::SetName(const std::string& value) {
    if (ui::Text* t = itemName.get()) t->text = value;
}

void PlayListItem::SetLength(const std::string& value) {
    if (ui::Text* t = itemLength.get()) t->text = value;
}

// The cover is shown in either case; isPlayable decides only about the icon.
void PlayListItem::SetSelected(bool isPlayable) {
    if (isPlayable) SetPauseIcon();
    if (ui::Image* c = cover.get()) c->gameObject().setActive(true);
}

void PlayListItem::SetUnSelected() {
    // Has to come before the audio is dropped below: SetPlayIcon does nothing for an entry without
    // audio, and the pause icon would stay.
    SetPlayIcon();
    if (ui::Image* c = cover.get()) c->gameObject().setActive(false);
    MusicPlayer::MusicClip* e = entry();
    if (!e || e->type != MusicPlayer::Type::URL) return;
    // A streamed track holds memory only while its row is selected.
    if (MusicPlayer* player = MusicPlayer::instance.get()) {
        player->currentAudioClip.reset();
        audio::AudioSource* source = player->audioSource.get();
        // Empties the source only if it holds this very clip, so another track's audio stays in
        // place. The test needs e->audioClip, hence the reset after it.
        if (source && e->audioClip && source->clip() == e->audioClip) source->setClip(nullptr);
    }
    e->audioClip.reset();
}

void PlayListItem::setIcon(const std::shared_ptr<ui::Sprite>& sprite) {
    if (ui::Image* image = playButtonImage.get()) image->sprite = sprite;
}

void PlayListItem::SetPlayIcon() {
    MusicPlayer::MusicClip* e = entry();
    MusicPlayer* player = MusicPlayer::instance.get();
    // Without audio the icon stays as it is, so a row that is still downloading keeps its loading
    // icon.
    if (e && e->audioClip && player) setIcon(player->playIcon);
}

void PlayListItem::SetPauseIcon() {
    MusicPlayer::MusicClip* e = entry();
    MusicPlayer* player = MusicPlayer::instance.get();
    if (e && e->audioClip && player) setIcon(player->pauseIcon);
}

void PlayListItem::PlayButtonClickEvent() {
    MusicPlayer* player = MusicPlayer::instance.get();
    MusicPlayer::MusicClip* e = entry();
    if (!player || !e) return;
    // Without audio there is nothing to play or pause: a stream is set up with the play flag, and
    // a built-in track ignores the press.
    if (!e->audioClip) {
        if (e->type == MusicPlayer::Type::URL) player->SetUpMusicAudioClip(index, true);
        return;
    }
    // A negative index becomes a huge unsigned value and fails the size test, so no track counts
    // as current.
    const auto c = static_cast<std::size_t>(player->currentClipIndex);
    const bool isCurrent = c < player->musicClips.size() && player->musicClips[c]->audioClip == e->audioClip;
    if (!isCurrent) {
        player->SetUpMusicAudioClip(index, true);
    } else if (player->IsPlaying() && !player->Interrupted()) {
        player->PauseAudioClip();
    } else if (!player->IsPlaying() && player->Interrupted()) {
        player->PlayAudioClip();
    }
}

bool PlayListItem::AudioClipDownloaded() { return www && www->isDone(); }

// -1 means that no stream has been started, which tells it apart from a download at 0.
float PlayListItem::GetAudioClipDownloadProgress() { return www ? www->progress() : -1.0f; }

void PlayListItem::LoadAudioClipFromURL(bool isPlayable) {
    if (StreamLoader* loader = streamLoader.get()) {
        loader->load(*this, isPlayable);
    } else {
        core::Log::warning(kTag, "no stream loader for row <i>" + gameObject().name() + "</i>");
    }
}

void PlayListItem::ShowStreaming() {
    SetLength("Streaming...");
    setPlayButtonInteractable(false);
    if (MusicPlayer* player = MusicPlayer::instance.get()) setIcon(player->loadingIcon);
    setSpinning(true);
}

void PlayListItem::learnLength(const std::string& text) {
    if (initalLength.empty()) initalLength = text;
}

void PlayListItem::ResetAttributes() {
    MusicPlayer::MusicClip* e = entry();
    // Loaded audio comes first, then the length learned from an earlier download, which outlasts
    // the audio that SetUnSelected drops. "00:00" stands for a length not known yet.
    if (e && e->audioClip) {
        SetLength(lengthText(*e->audioClip));
    } else if (!initalLength.empty()) {
        SetLength(initalLength);
    } else {
        SetLength("00:00");
    }
    setPlayButtonInteractable(true);
    if (MusicPlayer* player = MusicPlayer::instance.get()) setIcon(player->playIcon);
    setSpinning(false);
    if (ui::Image* image = playButtonImage.get()) {
        // Stopping the spinner does not turn the picture back, so it is set upright here.
        image->gameObject().transform().setLocalEulerAngles(glm::vec3(0.0f));
        // Undoes the 0.3 of ShowCannotPlay. The last step may set that again, so it has to stay
        // last.
        image->color.a = 1.0f;
    }
    // A stored track without audio stays marked as one.
    if (e && !e->audioClip && e->type == MusicPlayer::Type::BUILT_IN) ShowCannotPlay();
}

void PlayListItem::Reset() {
    // The loader lets go of the row first, so the resting look is the one that remains.
    if (StreamLoader* loader = streamLoader.get()) loader->abandon(*this);
    ResetAttributes();
}

void PlayListItem::ShowCannotPlay() {
    SetLength(kCannotPlay);
    setPlayButtonInteractable(false);
    if (ui::Image* image = playButtonImage.get()) image->color.a = 0.3f;
}

void PlayListItem::setSpinning(bool spinning) {
    if (ui::Image* image = playButtonImage.get()) {
        if (Rotate* spinner = image->gameObject().getComponent<Rotate>()) {
            spinner->interactable = spinning;
            // A resting spinner is switched off too, so a long list costs no frame steps.
            spinner->setEnabled(spinning);
        }
    }
}

void PlayListItem::setPlayButtonInteractable(bool interactable) {
    if (ui::Image* image = playButtonImage.get()) {
        if (ui::Button* button = image->gameObject().getComponent<ui::Button>()) button->interactable = interactable;
    }
}
