#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"

#include <memory>
#include <string_view>

// Plays sound01 on its object's audio source after waitTime seconds of game time (or at once
// with playAtStart), then every loopWaitTime with loopCheck; without loopCheck it removes
// itself after the first play.
class SoundPlayTime : public core::ScriptOf<SoundPlayTime> {
public:
    static constexpr std::string_view kClassName = "SoundPlayTime";

    bool playAtStart = false;
    bool loopCheck = false;
    float timer = 0.0f;
    float waitTime = 1.0f;
    // Countdown to the next play.
    float loopTime = 0.0f;
    float loopWaitTime = 0.0f;
    std::shared_ptr<audio::AudioClip> sound01;
    // Taken from the own object at start.
    core::Ref<audio::AudioSource> audioSource;

protected:
    void onStart() override;
    void onUpdate() override;

private:
    void playSound();
};
