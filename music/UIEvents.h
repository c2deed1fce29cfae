#pragma once

#include "platform/core/Bindings.h"
#include "platform/core/ScriptOf.h"

#include <string_view>

// What the music panel's buttons and sliders call; every handler acts on the one player.
class UIEvents : public core::ScriptOf<UIEvents> {
public:
    static constexpr std::string_view kClassName = "UIEvents";
    static void bind(core::Bindings& b);

    void PlayButtonEvent();
    void StopButtonEvent();
    void SoundButtonEvent();
    void LoopButtonEvent();
    void ShuffleButtonEvent();
    void NextMusicButtonEvent();
    void PreviousMusicButtonEvent();
    void SoundLevelSliderPotentialDrag();
    void MusicSliderPotentialDrag();
    void MusicSliderClick();
    void MusicSliderEndDrag();
};
