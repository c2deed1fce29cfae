/*
 * Runs two clocks on frame time, timer counting up and loopTime counting down, and plays the clip
 * when both are due.
 */
#include "visual/SoundPlayTime.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/GameTime.h"

void SoundPlayTime::onStart() {
    loopTime = loopWaitTime;
    audio::AudioSource* source = gameObject().getComponent<audio::AudioSource>();
    audioSource = source;
    if (!source) return;
    source->playOnAwake = playAtStart;
    if (source->playOnAwake) {
        source->setClip(sound01);
        source->play();
        if (!loopCheck) engine().destroy(*this);
    } else {
        loopTime = 0.0f;
    }
}

void SoundPlayTime::onUpdate() {
    const auto delta = static_cast<float>(time().delta());
    loopTime -= delta;
    timer += delta;
    // After a play at start, the next waits for the longer delay: waitTime 1 and loopWaitTime 0.5
    // give one second.
    if (timer >= waitTime && loopTime <= 0.0f) {
        playSound();
        loopTime = loopWaitTime;
        if (!loopCheck) engine().destroy(*this);
    }
}

void SoundPlayTime::playSound() {
    audio::AudioSource* source = audioSource.get();
    if (!source) return;
    source->setClip(sound01);
    // Stopping first makes a clip that is still playing start over.
    source->stop();
    source->play();
}
