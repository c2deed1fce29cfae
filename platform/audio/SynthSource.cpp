#include "platform/audio/SynthSource.h"

#include "platform/audio/Synth.h"
#include "platform/audio/SynthVoice.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

namespace audio {

SynthSource::SynthSource() = default;

SynthSource::SynthSource(const SynthSource& other)
    : core::ComponentOf<SynthSource>(other),
      spatial(other.spatial),
      followsTimeScale(other.followsTimeScale),
      volume_(other.volume_),
      pan_(other.pan_) {}

SynthSource::~SynthSource() {
    if (list_) list_->leave(*this);
    // The mixer holds the voice until its next turn; it must not sound meanwhile.
    if (voice_) voice_->setPlaying(false);
}

void SynthSource::attached() {
    list_ = &List::of(gameObject().engine());
    list_->enrol(*this);
}

void SynthSource::setSynth(std::shared_ptr<Synth> synth) {
    // The old voice keeps its synth alive until the audio side has let go of it.
    if (voice_) voice_->setPlaying(false);
    synth_ = std::move(synth);
    voice_ = synth_ ? std::make_shared<SynthVoice>(synth_) : nullptr;
    state_ = State::Stopped;
}

bool SynthSource::ended() const { return voice_ && voice_->ended(); }

bool SynthSource::isPlaying() const { return state_ == State::Playing && !ended(); }
bool SynthSource::isPaused() const { return state_ == State::Paused && !ended(); }

void SynthSource::settle() {
    if (state_ != State::Stopped && ended()) state_ = State::Stopped;
}

void SynthSource::play() {
    if (!voice_) {
        core::Log::warning("AUDIO", "play: SynthSource on '" + gameObject().name() + "' has no synth");
        return;
    }
    // The mixer's next turn starts the voice, at the gains it works out then.
    if (!ended()) state_ = State::Playing;
}

void SynthSource::pause() {
    if (!isPlaying()) return;
    state_ = State::Paused;
    voice_->setPlaying(false);
}

void SynthSource::stop() {
    state_ = State::Stopped;
    if (voice_) voice_->setPlaying(false);
}

void SynthSource::setVolume(float volume) {
    if (std::isfinite(volume)) volume_ = std::clamp(volume, 0.0f, 1.0f);
}

void SynthSource::setPan(float pan) {
    if (std::isfinite(pan)) pan_ = std::clamp(pan, -1.0f, 1.0f);
}

}  // namespace audio
