/*
 * Polls the volume slider every frame and shows one of four sprites from the player's
 * soundVolumeIcons; references left empty are looked up once at start.
 */
#include "music/SoundIconManager.h"

#include "music/MusicPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

void SoundIconManager::onStart() {
    if (!soundButtonImage) soundButtonImage = gameObject().getComponent<ui::Image>();
    if (!soundLevelSlider) {
        if (core::GameObject* o = engine().findWithTag("SoundLevelSlider"))
            soundLevelSlider = o->getComponent<ui::Slider>();
    }
}

void SoundIconManager::onUpdate() {
    MusicPlayer* player = MusicPlayer::instance.get();
    if (!player || player->Muted()) return;
    ui::Slider* slider = soundLevelSlider.get();
    ui::Image* image = soundButtonImage.get();
    if (!slider || !image) return;
    const float v = slider->value();
    // Stays -1 when no band matches, as for a negative value, and the sprite is then left alone. A
    // value of 0.45 fails the first test and gives icon 1.
    int icon = -1;
    if (v >= 0.6f) {
        icon = 0;
    } else if (v >= 0.3f) {
        icon = 1;
    } else if (v > 0.0f) {
        icon = 2;
    } else if (v == 0.0f) {
        icon = 3;
    }
    if (icon >= 0) image->sprite = player->soundVolumeIcons.at(static_cast<std::size_t>(icon));
}
