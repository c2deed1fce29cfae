/*
 * Keeps one track of the list set up and ties its sound to the sliders, the buttons and the
 * playlist rows. SetUpMusicAudioClip is the centre: next, previous and shuffle choose an index and
 * go through it, and it hands over to the row for streams or to PlayAudioClip for local clips. The
 * frame step copies sound time to the slider and volume from its slider, then advances at a
 * track's end. interrupted_ is the shared state that tells a deliberate stop or pause from a track
 * that ran out. PlayAudioClip and PlayAudioClipAtTime clear it, while pausing, stopping and
 * letting go of a track set it.
 */
#include "music/MusicPlayer.h"

#include "common/CommonUtil.h"
#include "music/MusicInfoManager.h"
#include "music/MusicTime.h"
#include "music/PlayList.h"
#include "music/PlayListItem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

constexpr const char* kTag = "MUSIC";

// clamp(v, lo, hi) that gives hi whenever hi < lo and v >= lo, as the seeking rules expect.
double clampTo(double v, double lo, double hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

// Turns a missing reference into an exception that names the field. Code that can do without a
// piece tests get() instead, so only paths through need, source() or slider() can end this way.
template <class T>
T& need(const core::Ref<T>& ref, const char* field) {
    if (T* target = ref.get()) return *target;
    throw std::runtime_error(std::string(field) + " is not set");
}

}  // namespace

// Registers the transport methods that take no arguments. The text is independent of the C++ name,
// so renaming a method does not rename its binding.
void MusicPlayer::bind(core::Bindings& b) {
    b.add("PlayAudioClip", &MusicPlayer::PlayAudioClip);
    b.add("PauseAudioClip", &MusicPlayer::PauseAudioClip);
    b.add("StopMusicAudioClip", &MusicPlayer::StopMusicAudioClip);
    b.add("NextMusicClip", &MusicPlayer::NextMusicClip);
    b.add("PreviousMusicClip", &MusicPlayer::PreviousMusicClip);
    b.add("MuteAudioClip", &MusicPlayer::MuteAudioClip);
    b.add("UnMuteAudioClip", &MusicPlayer::UnMuteAudioClip);
    b.add("ToggleLoop", &MusicPlayer::ToggleLoop);
    b.add("ToggleShuffle", &MusicPlayer::ToggleShuffle);
    b.add("SetUpTotalTime", &MusicPlayer::SetUpTotalTime);
}

void MusicPlayer::onCreate() {
    if (!instance) instance = this;
}

void MusicPlayer::onStart() {
    core::Engine& e = engine();
    // Each lookup runs only for a reference that is still empty, so one assigned beforehand wins
    // over the tag or name search.
    if (!audioSource) audioSource = gameObject().getComponent<audio::AudioSource>();
    if (!soundLevelSlider) {
        if (core::GameObject* o = e.findWithTag("SoundLevelSlider")) soundLevelSlider = o->getComponent<ui::Slider>();
    }
    if (!musicSlider) {
        if (core::GameObject* o = e.findWithTag("MusicSlider")) musicSlider = o->getComponent<ui::Slider>();
    }
    if (!musicTime) {
        if (core::GameObject* o = e.findWithTag("MusicTime")) musicTime = o->getComponent<MusicTime>();
    }
    if (!musicInfoAnimator) {
        if (core::GameObject* o = e.find("Music Info", true)) musicInfoAnimator = o->getComponent<ui::Animator>();
    }
    // The slider's value goes unscaled to setVolume each frame, hence the range 0 to 1.
    if (ui::Slider* volume = soundLevelSlider.get()) {
        volume->minValue = 0.0f;
        volume->maxValue = 1.0f;
    }
    SetLoopIcon();
    if (shuffle_) SetUpRandomMusicAudioClip();
    e.input().setKeepDisplayAwake(true);
    // Remembers that this object asked for the display to stay awake, so that onDestroy withdraws
    // the request only if onStart got this far.
    ownsDisplayAwake_ = true;
}

void MusicPlayer::onDestroy() {
    if (ownsDisplayAwake_) engine().input().setKeepDisplayAwake(false);
}

void MusicPlayer::onUpdate() {
    try {
        frameStep();
    } catch (const std::exception& error) {
        // A missing panel piece ends this frame's work; say so once, not sixty times a second.
        if (frameErrorsSeen_.insert(error.what()).second) {
            core::Log::info(kTag, std::string("MusicPlayer frame step skipped: ") + error.what() + " <i>" +
                                      gameObject().name() + "</i>");
        }
    }
}

// The order matters when a piece is missing: need throws at the first absent one and everything
// after it is skipped for that frame. Without a volume slider, for example, the time label is
// still written but no track advances.
void MusicPlayer::frameStep() {
    need(musicTime, "musicTime").SetTime(slider().value(), totalTime);
    source().setVolume(need(soundLevelSlider, "soundLevelSlider").value());
    // While a press that began on the slider lasts, the sound must not move it, or the user's
    // position would be overwritten every frame.
    if (source().isPlaying() && !clickBeganOnMusicSlider) SetMusicSliderValue();
    if (currentAudioClip && musicClips.empty()) {
        // A track that outlived its entry (removed while it played on) is let go once it stops.
        if (!source().isPlaying() && !source().isPaused()) forgetTrack();
    } else if (currentAudioClip) {
        // interrupted_ keeps a stopped track from advancing. After the last track with loop off,
        // NextMusicClip stops and sets the flag, so the next frame does not try again.
        if (trackEnded() && !interrupted_ && !clickBeganOnMusicSlider) NextMusicClip();
        // Read after the possible advance, so the progress shown belongs to the track that is now
        // set up.
        const MusicClip* entry = current();
        if (entry && entry->type == Type::URL && !PlayListItem::AudioClipDownloaded()) {
            SetDownloadProgress(PlayListItem::GetAudioClipDownloadProgress());
        }
    }
    ui::Animator& animator = need(musicInfoAnimator, "musicInfoAnimator");
    MusicInfoManager* info = animator.gameObject().getComponent<MusicInfoManager>();
    if (!info) throw std::runtime_error("Music Info has no MusicInfoManager");
    ui::Text* name = info->musicName.get();
    if ((!name || name->text.empty()) && !musicClips.empty()) ToggleMusicInfoAnimator();
}

// Decides by the source first and by the slider second, and corrects the shown length when the
// source has really finished.
bool MusicPlayer::trackEnded() {
    audio::AudioSource& src = source();
    // The clip comparison ignores an end reported for a clip other than the one set up.
    if (src.playedToEnd() && src.clip() == currentAudioClip) {
        // The sound ended where it really ends, which the stored length may have got wrong (a
        // stream that changes format, a file that changed): show the length it turned out to have.
        SetUpTotalTime();
        if (PlayList* v = view()) {
            if (PlayListItem* row = v->GetItem(currentClipIndex)) {
                row->SetLength(CommonUtil::TimeToString(static_cast<float>(length())));
            }
        }
        return true;
    }
    // The last 0.1 s by the slider, unless the sound is known to run on past the stored length.
    return length() - 0.1 <= slider().value() && !src.decodedPastLength();
}

// Clearing currentAudioClip also keeps frameStep from coming here again. The slider comes last
// because slider() throws when it is missing, and by then the clip is already released.
void MusicPlayer::forgetTrack() {
    currentAudioClip.reset();
    if (audio::AudioSource* src = audioSource.get()) {
        if (src->clip()) src->setClip(nullptr);
    }
    interrupted_ = true;
    setFace(playButtonImage, playIcon);
    slider().setValue(0.0f);
}

// Lets play work on an empty list as long as the source still plays or is paused.
bool MusicPlayer::hasTrack() const {
    if (!musicClips.empty()) return true;
    const audio::AudioSource* src = audioSource.get();
    return src && (src->isPlaying() || src->isPaused());
}

// Makes the entry at index the current track. An index outside the list changes nothing, which
// callers rely on: PreviousMusicClip passes -1 for an empty list with loop on.
void MusicPlayer::SetUpMusicAudioClip(std::int32_t index, bool playClip) {
    if (index < 0 || index >= static_cast<std::int32_t>(musicClips.size())) return;
    // Stopping and unselecting must come before currentClipIndex changes, since both address the
    // old row through it. Stopping also sets interrupted_, which stays set until playback starts.
    StopMusicAudioClip();
    ToggleMusicInfoAnimator();
    if (PlayList* v = view()) v->UnSelectItem(currentClipIndex);
    currentClipIndex = index;
    const MusicClip& entry = *musicClips.at(static_cast<std::size_t>(index));
    // May be null, for instance for a stream with no audio yet. The total time and slider range
    // then keep their former values.
    currentAudioClip = entry.audioClip;
    if (!currentAudioClip) {
        if (entry.type == Type::BUILT_IN) core::Log::info(kTag, "AudioClip is undefined");
    } else {
        SetUpTotalTime();
    }
    // prevURL still holds the index of the preceding set-up here, so that row is reset before the
    // new one loads. Setting up the same index twice resets its own row first.
    if (prevURL != -1) {
        if (PlayList* v = view()) {
            if (PlayListItem* row = v->GetItem(prevURL)) row->Reset();
        }
    }
    prevURL = index;
    // A stream is loaded by its playlist row, which also receives playClip. A local clip is
    // complete at once, so its bar is filled and it can start here.
    if (entry.type == Type::URL) {
        PlayListItem* row = view() ? view()->GetItem(index) : nullptr;
        if (row) {
            row->LoadAudioClipFromURL(playClip);
        } else {
            core::Log::warning(kTag,
                               "no playlist row for stream '" + entry.name + "' <i>" + gameObject().name() + "</i>");
        }
    } else {
        SetDownloadProgress(1.0f);
        // The clip has to be in the source before PlayAudioClip, which starts the source only when
        // it holds one.
        if (audio::AudioSource* s = audioSource.get()) s->setClip(currentAudioClip);
        if (playClip) PlayAudioClip();
    }
    if (ui::Text* label = musicClipNumber.get()) {
        // Indexes count from 0 and the label from 1: index 0 of 12 tracks shows "1/12".
        label->text = std::to_string(index + 1) + "/" + std::to_string(musicClips.size());
    }
    if (PlayList* v = view()) v->SelectItem(index, playClip);
}

// Makes the slider's range the track length in seconds, so slider values can be used directly as
// playback times. Without a clip, range and text stay as they are.
void MusicPlayer::SetUpTotalTime() {
    if (!currentAudioClip) return;
    const double len = length();
    if (ui::Slider* s = musicSlider.get()) {
        s->minValue = 0.0f;
        s->maxValue = static_cast<float>(len);
    }
    totalTime = CommonUtil::TimeToString(static_cast<float>(len));
}

// Starts or resumes from the slider's position, not from where the source stopped, so a slider
// moved during a pause takes effect.
void MusicPlayer::PlayAudioClip() {
    // An empty list has nothing to play, unless a track that outlived its entry waits paused.
    if (!hasTrack()) return;
    setFace(playButtonImage, pauseIcon);
    interrupted_ = false;
    if (currentAudioClip) {
        const double len = length();
        if (ui::Slider* s = musicSlider.get()) {
            if (const MusicClip* entry = current(); entry && entry->type == Type::URL) {
                const double p = PlayListItem::GetAudioClipDownloadProgress();
                // A stream can start only within the part that has arrived. With 0.25 of a 200 s
                // track downloaded, a slider at 120 is pulled back to 50.
                s->setValue(static_cast<float>(clampTo(s->value(), 0.0, p * len)));
            }
            // Staying 0.01 s short of the end keeps the start time inside the clip.
            if (audio::AudioSource* src = audioSource.get()) src->setTime(clampTo(s->value(), 0.0, len - 0.01));
        }
    }
    if (audio::AudioSource* src = audioSource.get()) {
        if (src->clip()) src->play();
    }
    if (PlayList* v = view()) v->SetPauseIcon(currentClipIndex);
}

// Seeks to the given second and plays, whatever the state before. A time at the very end counts as
// finishing the track and moves on to the next one.
void MusicPlayer::PlayAudioClipAtTime(float time) {
    if (!currentAudioClip || !hasTrack()) return;
    const double len = length();
    double t = time;
    if (const MusicClip* entry = current(); entry && entry->type == Type::URL) {
        t = clampTo(t, 0.0, PlayListItem::GetAudioClipDownloadProgress() * len);
    }
    const double larger = std::max(std::fabs(t), std::fabs(len));
    // The tolerance grows with the values compared: for a 200 s track, a time within 0.0002 s of
    // the end counts as the end. The first test covers two zeros, for which the strict comparison
    // fails.
    if ((t == 0.0 && len == 0.0) || std::fabs(t - len) < 1e-6 * larger) {
        NextMusicClip();
        return;
    }
    setFace(playButtonImage, pauseIcon);
    interrupted_ = false;
    if (audio::AudioSource* src = audioSource.get()) {
        src->setTime(clampTo(t, 0.0, len - 0.01));
        if (src->clip()) src->play();
    }
}

void MusicPlayer::PauseAudioClip() {
    setFace(playButtonImage, playIcon);
    // Marks the silence as wanted, so next and previous set up their track without starting it.
    interrupted_ = true;
    if (audio::AudioSource* src = audioSource.get()) src->pause();
    if (PlayList* v = view()) v->SetPlayIcon(currentClipIndex);
}

void MusicPlayer::StopMusicAudioClip() {
    // With an empty list this returns at once, so a track that outlived its entry keeps sounding.
    if (musicClips.empty()) return;
    interrupted_ = true;
    setFace(playButtonImage, playIcon);
    if (audio::AudioSource* src = audioSource.get()) {
        src->stop();
        src->setTime(0.0);
    }
    // Brings the slider back to the rewound time. Both references are tested first because
    // SetMusicSliderValue throws without them.
    if (audioSource && musicSlider) SetMusicSliderValue();
    if (PlayList* v = view()) v->SetPlayIcon(currentClipIndex);
}

// Shuffle takes precedence over loop, and loop only decides whether the last track wraps to the
// first. An empty list falls through to the stop, which does nothing.
void MusicPlayer::NextMusicClip() {
    const auto count = static_cast<std::int32_t>(musicClips.size());
    if (shuffle_) {
        SetUpRandomMusicAudioClip();
    } else if (loop_ && currentClipIndex == count - 1) {
        // The argument is evaluated before the call, so it holds the state from before
        // SetUpMusicAudioClip stops the old track and sets interrupted_. A playing player plays
        // on; a paused one stays silent.
        SetUpMusicAudioClip(0, !interrupted_);
    } else if (currentClipIndex + 1 < count) {
        SetUpMusicAudioClip(currentClipIndex + 1, !interrupted_);
    } else {
        StopMusicAudioClip();
    }
}

// Mirrors NextMusicClip, except that at the first track with loop off it leaves the current track
// untouched instead of stopping it.
void MusicPlayer::PreviousMusicClip() {
    const auto count = static_cast<std::int32_t>(musicClips.size());
    if (shuffle_) {
        SetUpRandomMusicAudioClip();
    } else if (loop_ && currentClipIndex == 0) {
        SetUpMusicAudioClip(count - 1, !interrupted_);
    } else if (currentClipIndex - 1 >= 0) {
        SetUpMusicAudioClip(currentClipIndex - 1, !interrupted_);
    }
}

void MusicPlayer::SetUpRandomMusicAudioClip() {
    const std::int32_t r = GetRandomMusicClipIndex();
    if (r != -1) SetUpMusicAudioClip(r, !interrupted_);
}

// Draws from the other indexes so that a track never follows itself: with 4 tracks and index 2
// current, the candidates are 0, 1 and 3. A list with no other track gives -1, and the caller then
// sets nothing up.
std::int32_t MusicPlayer::GetRandomMusicClipIndex() const {
    std::vector<std::int32_t> candidates;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(musicClips.size()); ++i) {
        if (i != currentClipIndex) candidates.push_back(i);
    }
    if (candidates.empty()) return -1;
    const int k = core::Random::shared().range(0, static_cast<int>(candidates.size()));
    return candidates.at(static_cast<std::size_t>(k));
}

void MusicPlayer::MuteAudioClip() {
    setFace(soundButtonImage, soundVolumeIcons[3]);
    muted_ = true;
    // Mute is separate from volume, which frameStep goes on copying from the slider, so unmuting
    // returns to the slider's level.
    if (audio::AudioSource* src = audioSource.get()) src->setMute(true);
}

void MusicPlayer::UnMuteAudioClip() {
    setFace(soundButtonImage, soundVolumeIcons[0]);
    muted_ = false;
    if (audio::AudioSource* src = audioSource.get()) src->setMute(false);
}

void MusicPlayer::ToggleLoop() {
    loop_ = !loop_;
    SetLoopIcon();
}

// Changes only how the next track is chosen; the current one plays on.
void MusicPlayer::ToggleShuffle() {
    shuffle_ = !shuffle_;
    SetShuffleIcon();
}

void MusicPlayer::SetLoopIcon() { setFace(loopButtonImage, loopIcons[loop_ ? 1 : 0]); }

void MusicPlayer::SetShuffleIcon() { setFace(shuffleButtonImage, shuffleIcons[shuffle_ ? 1 : 0]); }

void MusicPlayer::SetDownloadProgress(float value) {
    // From 95 % up the bar shows full.
    if (value >= 0.95f) value = 1.0f;
    if (ui::Image* bar = downloadProgressImage.get()) bar->setFillAmount(value);
}

// Replaces only the stored clip. The source, the slider range and the total time are set
// separately, and trackEnded needs the source to hold this same clip to recognise a real end.
void MusicPlayer::SetAudioClip(std::shared_ptr<audio::AudioClip> clip) { currentAudioClip = std::move(clip); }

bool MusicPlayer::IsPlaying() const {
    const audio::AudioSource* src = audioSource.get();
    return src && src->isPlaying();
}

void MusicPlayer::SetMusicSliderValue() { slider().setValue(static_cast<float>(source().time())); }

void MusicPlayer::ToggleMusicInfoAnimator() {
    if (ui::Animator* animator = musicInfoAnimator.get()) animator->SetTrigger("Toggle");
}

double MusicPlayer::length() const { return currentAudioClip ? currentAudioClip->lengthSeconds() : 0.0; }

// The pointer belongs to the list's record, so use it at once and do not keep it past a change of
// the list.
const MusicPlayer::MusicClip* MusicPlayer::current() const {
    if (currentClipIndex < 0 || currentClipIndex >= static_cast<std::int32_t>(musicClips.size())) return nullptr;
    return musicClips[static_cast<std::size_t>(currentClipIndex)].get();
}

audio::AudioSource& MusicPlayer::source() const { return need(audioSource, "audioSource"); }

ui::Slider& MusicPlayer::slider() const { return need(musicSlider, "musicSlider"); }

PlayList* MusicPlayer::view() const { return playList.get(); }

// A button without an image is skipped, so the transport works with any part of the panel left
// unassigned.
void MusicPlayer::setFace(const core::Ref<ui::Image>& image, const std::shared_ptr<ui::Sprite>& sprite) const {
    if (ui::Image* target = image.get()) target->sprite = sprite;
}
