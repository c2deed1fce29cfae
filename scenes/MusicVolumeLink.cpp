/*
 * Keeps one volume value in step between the saved settings and the sliders given to add. The
 * value is read from the settings once, by whichever of add and onCreate runs first, so a slider
 * may be added before the script is created. From then on onUpdate carries a change from the moved
 * slider to value_, to the other sliders and to the settings.
 */
#include "scenes/MusicVolumeLink.h"

#include "game/PlayerSettings.h"
#include "platform/core/Engine.h"

#include <algorithm>

MusicVolumeLink* MusicVolumeLink::of(core::Engine& engine) { return engine.findObjectOfType<MusicVolumeLink>(true); }

void MusicVolumeLink::onCreate() {
    if (!valueRead_) value_ = PlayerSettings::of(engine()).musicVolume();
    valueRead_ = true;
}

void MusicVolumeLink::add(ui::Slider& slider) {
    if (!valueRead_) value_ = PlayerSettings::of(engine()).musicVolume();
    valueRead_ = true;
    slider.setValueWithoutNotify(value_);
    sliders_.emplace_back(slider);
}

void MusicVolumeLink::onUpdate() {
    // Must come first: the loops below use each reference without a null check.
    std::erase_if(sliders_, [](const core::Ref<ui::Slider>& s) { return !s.get(); });
    // The one that moved since the last frame leads; the first, should two have.
    bool held = false;
    const ui::Slider* moved = nullptr;
    for (const auto& ref : sliders_) {
        const ui::Slider* s = ref.get();
        held = held || s->isPressed();
        if (!moved && s->value() != value_) moved = s;
    }
    if (moved) {
        value_ = moved->value();
        for (const auto& ref : sliders_)
            if (ref.get() != moved) ref->setValueWithoutNotify(value_);
    }
    PlayerSettings& settings = PlayerSettings::of(engine());
    // Dragging from 0.5 to 0.8 changes value_ as it goes, but the settings keep 0.5 until a frame
    // finds no slider pressed.
    if (!held && value_ != settings.musicVolume()) settings.setMusicVolume(value_);
}
