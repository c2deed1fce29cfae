#include "platform/audio/SynthBus.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SynthSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/GameTime.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace audio {

SynthBus::SynthBus(int sampleRate, int channels)
    : sampleRate_(sampleRate), channels_(channels), scratch_(Mixer::kBlockFrames) {}

void SynthBus::place(SynthSource& source, core::Engine& engine, SynthVoice& voice) const {
    float gain = source.volume();
    float pan = source.pan();
    const AudioListener* listener = engine.service<AudioListener>();
    // A switched-off listener hears nothing from where it is: the sources' own pans decide.
    if (listener && (!listener->enabled() || !listener->gameObject().activeInHierarchy())) listener = nullptr;
    if (source.spatial && listener) {
        const AudioListener::Placement p = listener->place(source.gameObject().transform().position());
        gain *= p.gain;
        pan = p.pan;
    }
    if (channels_ == 1) {
        voice.setGains(gain, gain);
        return;
    }
    // Equal power: the sound is as loud in the middle as at either side.
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * 3.14159265f;
    voice.setGains(gain * std::cos(angle), gain * std::sin(angle));
}

void SynthBus::render(core::Engine& engine) {
    voices_.beginTurn();
    const bool paused = engine.time().timeScale() <= core::GameTime::kPausedScale;
    // A copy: settling may run code that makes or destroys another source.
    const std::vector<SynthSource*> live = SynthSource::List::of(engine).members();
    for (SynthSource* s : live) {
        if (!s->enabled() || s->isDestroyed() || &s->gameObject().engine() != &engine ||
            !s->gameObject().activeInHierarchy())
            continue;
        s->settle();
        const auto& voice = s->voice();
        if (!voice || !(s->isPlaying() || s->isPaused())) continue;
        // The game's pause silences what follows game time; its synth waits where it was.
        voice->setPlaying(s->isPlaying() && !(paused && s->followsTimeScale));
        place(*s, engine, *voice);
        if (voices_.keep(voice.get())) continue;
        if (voices_.full()) {
            if (!warnedFull_)
                core::Log::warning("AUDIO", "more than " + std::to_string(kMaxVoices) +
                                                " synth sources playing at once; the rest stay silent");
            warnedFull_ = true;
            continue;
        }
        voice->prepare(sampleRate_);
        voices_.add(voice);
    }
    voices_.endTurn();
}

bool SynthBus::mixInto(float* out, std::size_t frames, float effects) {
    frames = std::min(frames, scratch_.size());
    bool any = false;
    SynthVoice* const* live = voices_.live();
    for (std::size_t i = 0; i < voices_.liveCount(); ++i)
        any = live[i]->mixInto(out, scratch_.data(), frames, channels_, effects) || any;
    return any;
}

}  // namespace audio
