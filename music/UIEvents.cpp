/*
 * Maps the panel's event names to handlers that look up the player on each call and forward to it,
 * keeping no state of their own. The music slider's handlers cooperate through a flag on the
 * player: the potential drag raises it, and a click or the end of a drag lowers it and seeks.
 */
#include "music/UIEvents.h"

#include "music/MusicPlayer.h"

#include <stdexcept>

namespace {

// The controls only make sense with a player; a missing one is an error the guard reports.
MusicPlayer& player() {
    if (MusicPlayer* p = MusicPlayer::instance.get()) return *p;
    throw std::runtime_error("there is no MusicPlayer");
}

void seekToSlider(MusicPlayer& p) {
    // Without playback or a slider the request is dropped, not remembered for later.
    if (p.IsPlaying() && p.musicSlider) p.PlayAudioClipAtTime(p.musicSlider->value());
}

}  // namespace

void UIEvents::bind(core::Bindings& b) {
    b.add("PlayButtonEvent", &UIEvents::PlayButtonEvent);
    b.add("StopButtonEvent", &UIEvents::StopButtonEvent);
    b.add("SoundButtonEvent", &UIEvents::SoundButtonEvent);
    b.add("LoopButtonEvent", &UIEvents::LoopButtonEvent);
    b.add("ShuffleButtonEvent", &UIEvents::ShuffleButtonEvent);
    b.add("NextMusicButtonEvent", &UIEvents::NextMusicButtonEvent);
    b.add("PreviousMusicButtonEvent", &UIEvents::PreviousMusicButtonEvent);
    b.add("SoundLevelSliderPotentialDrag", &UIEvents::SoundLevelSliderPotentialDrag);
    b.add("MusicSliderPotentialDrag", &UIEvents::MusicSliderPotentialDrag);
    b.add("MusicSliderClick", &UIEvents::MusicSliderClick);
    b.add("MusicSliderEndDrag", &UIEvents::MusicSliderEndDrag);
}

void UIEvents::PlayButtonEvent() {
    MusicPlayer& p = player();
    // Acts only when the two states differ: playing and not interrupted pauses, not playing but
    // interrupted plays. In the other two combinations, such as not playing and not interrupted,
    // the press does nothing.
    if (p.IsPlaying() && !p.Interrupted()) {
        p.PauseAudioClip();
    } else if (!p.IsPlaying() && p.Interrupted()) {
        p.PlayAudioClip();
    }
}

void UIEvents::StopButtonEvent() { player().StopMusicAudioClip(); }

void UIEvents::SoundButtonEvent() {
    MusicPlayer& p = player();
    if (p.Muted()) {
        p.UnMuteAudioClip();
    } else {
        p.MuteAudioClip();
    }
}

void UIEvents::LoopButtonEvent() { player().ToggleLoop(); }
void UIEvents::ShuffleButtonEvent() { player().ToggleShuffle(); }
void UIEvents::NextMusicButtonEvent() { player().NextMusicClip(); }
void UIEvents::PreviousMusicButtonEvent() { player().PreviousMusicClip(); }
// Beginning to move the volume slider lifts a mute, without asking Muted() first.
void UIEvents::SoundLevelSliderPotentialDrag() { player().UnMuteAudioClip(); }
void UIEvents::MusicSliderPotentialDrag() { player().clickBeganOnMusicSlider = true; }

void UIEvents::MusicSliderClick() {
    MusicPlayer& p = player();
    p.clickBeganOnMusicSlider = false;
    seekToSlider(p);
}

void UIEvents::MusicSliderEndDrag() {
    MusicPlayer& p = player();
    // A click that came first has already lowered the flag and done the seek, so a gesture that
    // raises both events in that order seeks once.
    if (!p.clickBeganOnMusicSlider) return;
    p.clickBeganOnMusicSlider = false;
    seekToSlider(p);
}
