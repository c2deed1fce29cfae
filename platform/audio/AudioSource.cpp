/*
 * Keeps the playback state of one source and steers its Voice with a generation number. Stop, seek
 * and a settled end or failure each start a new generation, and the voice is asked about its
 * progress by generation, so an answer about an earlier start is not taken for the present one. An
 * end or failure shows in isPlaying() and time() at once, but state_ changes when settle() takes
 * it in, which is why play, pause, stop and setTime settle first.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/Voice.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace audio {
namespace {

std::string who(const AudioSource& s) {
    const std::string clip = s.clip() ? s.clip()->name() : std::string("no clip");
    return "AudioSource '" + clip + "'";
}

}  // namespace

AudioSource::AudioSource() = default;

// The copy gets a voice of its own, stopped at 0, and is in no list until attached() runs for it.
AudioSource::AudioSource(const AudioSource& other)
    : core::ComponentOf<AudioSource>(other),
      playOnAwake(other.playOnAwake),
      clip_(other.clip_),
      volume_(other.volume_),
      mute_(other.mute_) {
    newVoice();
}

void AudioSource::attached() {
    list_ = &List::of(gameObject().engine());
    list_->enrol(*this);
}

AudioSource::~AudioSource() {
    if (list_) list_->leave(*this);
    // The mixer still holds the voice until its next turn; it must not sound meanwhile.
    if (voice_) voice_->setPlaying(false);
}

void AudioSource::newVoice() {
    // Given the same clip again, the source keeps the file it opened, which may be gone since.
    std::shared_ptr<const OpenFile> kept;
    if (voice_ && clip_ && voice_->clip() == clip_) kept = voice_->file();
    if (voice_) voice_->setPlaying(false);
    voice_ = clip_ ? std::make_shared<Voice>(clip_) : nullptr;
    if (voice_ && kept) voice_->provideFile(std::move(kept));
    playedToEnd_ = false;
    // Counting may start over because a generation has meaning only together with the voice made
    // above.
    generation_ = 0;
    startTime_ = 0.0;
    state_ = State::Stopped;
    if (voice_) {
        voice_->request(generation_, 0);
        applyGain();
    }
}

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
    clip_ = std::move(clip);
    newVoice();
}

bool AudioSource::over() const { return voice_ && (voice_->ended(generation_) || voice_->failed(generation_)); }

bool AudioSource::isPlaying() const { return state_ == State::Playing && !over(); }
bool AudioSource::isPaused() const { return state_ == State::Paused && !over(); }

bool AudioSource::decodedPastLength() const {
    return state_ == State::Playing && voice_ && voice_->decodedTo(generation_) > clip_->lengthFrames();
}

// After a seek to 10 s, 96000 mixed frames at an output rate of 48000 give 12 s, capped at the
// clip's length. While stopped, the start position stands in, so a seek made then reads back.
double AudioSource::time() const {
    if (!voice_ || state_ == State::Stopped) return startTime_;
    if (over()) return 0.0;
    const int rate = voice_->outputRate();
    if (rate <= 0) return startTime_;
    const double mixed = static_cast<double>(voice_->mixedFrames(generation_)) / rate;
    return std::min(startTime_ + mixed, clip_->lengthSeconds());
}

std::uint64_t AudioSource::underruns() const { return voice_ ? voice_->underruns() : 0; }

// Leaves state_ alone, so a seek while playing goes on playing from the new place. The voice is
// given a frame at the clip's own rate: 1.5 s at 44100 Hz is frame 66150.
void AudioSource::restartAt(double seconds) {
    startTime_ = seconds;
    generation_ = (generation_ + 1) & Voice::kGenerationMask;
    if (voice_) voice_->request(generation_, static_cast<std::uint64_t>(std::llround(seconds * clip_->sampleRate())));
}

void AudioSource::toStopped() {
    state_ = State::Stopped;
    if (voice_) voice_->setPlaying(false);
    restartAt(0.0);
}

void AudioSource::settle() {
    if (state_ == State::Stopped || !voice_) return;
    if (voice_->failed(generation_)) {
        core::Log::error("AUDIO", who(*this) + ": " + voice_->error());
        toStopped();
    } else if (voice_->ended(generation_)) {
        // Must come before toStopped(), which replaces both the generation and the start time read
        // here. The second argument tells whether this run began at the very start of the clip.
        clip_->learnLength(voice_->decodedTo(generation_), startTime_ == 0.0);
        playedToEnd_ = true;
        toStopped();
    }
}

void AudioSource::play() {
    if (!clip_) {
        core::Log::warning("AUDIO", "play: AudioSource has no clip");
        return;
    }
    // A finished run is put back to 0 first; a paused one keeps its generation and so resumes
    // where it was.
    settle();
    // The file is opened as play starts, while it surely exists: the voice decodes from it even
    // if the file is deleted while it plays. A source that has played holds one descriptor until
    // it takes another clip; clips hold none. A file already gone fails in the decoder, logged.
    if (!voice_->hasFile()) {
        std::string unopened;
        voice_->provideFile(clip_->openFile(unopened));
    }
    playedToEnd_ = false;
    state_ = State::Playing;
    voice_->setPlaying(true);
}

void AudioSource::pause() {
    settle();
    if (state_ != State::Playing) return;
    state_ = State::Paused;
    voice_->setPlaying(false);
}

void AudioSource::stop() {
    settle();
    // After settle(), which may just have set the flag.
    playedToEnd_ = false;
    toStopped();
}

void AudioSource::setTime(double seconds) {
    settle();
    // Tested before the clamp, which would let a NaN through.
    if (!std::isfinite(seconds)) {
        core::Log::warning("AUDIO", who(*this) + ": time is not a number, keeping " + std::to_string(time()));
        return;
    }
    // Without a clip the length is 0, so every finite time becomes 0.
    const double length = clip_ ? clip_->lengthSeconds() : 0.0;
    playedToEnd_ = false;
    restartAt(std::clamp(seconds, 0.0, length));
}

void AudioSource::applyGain() {
    if (voice_) voice_->setGain(mute_ ? 0.0f : volume_);
}

void AudioSource::setMute(bool mute) {
    mute_ = mute;
    applyGain();
}

void AudioSource::setVolume(float volume) {
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : volume_;
    applyGain();
}

}  // namespace audio
