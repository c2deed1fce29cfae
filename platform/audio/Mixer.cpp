#include "platform/audio/Mixer.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/DecodeThread.h"
#include "platform/audio/MixRecorder.h"
#include "platform/audio/OutputSpectrum.h"
#include "platform/audio/Voice.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace audio {

Mixer::Mixer(AudioDevice& device, double aheadSeconds, std::unique_ptr<MixRecorder> recorder)
    : device_(device),
      sampleRate_(device.sampleRate()),
      channels_(device.channels()),
      aheadBlocks_(
          static_cast<std::size_t>(std::ceil(std::clamp(aheadSeconds, 0.0, 10.0) * sampleRate_ / kBlockFrames))),
      // About a second and a half of stereo at 48 kHz.
      tap_(1u << 17) {
    if (device_.hasAudioThread()) decodeThread_ = std::make_unique<DecodeThread>();
    recorder_ = std::move(recorder);
    device_.attach(this);
}

Mixer::~Mixer() {
    if (engine_) engine_->withdraw<Mixer>(*this);
    // From here on the audio thread does not touch the voices, so they can simply go.
    device_.attach(nullptr);
    decodeThread_.reset();
    // Writes what the audio thread left in its ring and finalises the file.
    recorder_.reset();
}

OutputSpectrum& Mixer::outputSpectrum(int channel) {
    if (!spectrum_) spectrum_ = std::make_unique<OutputSpectrum>(*this, channel, OutputSpectrum::Drain::OncePerRender);
    return *spectrum_;
}

void Mixer::holdDecoding(bool held) {
    decodingHeld_ = held;
    if (decodeThread_) decodeThread_->setHeld(held);
}

void Mixer::setEffectsVolume(float volume) {
    // NaN would poison every later sample; it leaves the level as it was.
    if (std::isnan(volume)) return;
    effectsVolume_.store(std::clamp(volume, 0.0f, 1.0f), std::memory_order_relaxed);
}

void Mixer::collectReleased() {
    Voice* voice = nullptr;
    while (released_.pop(&voice, 1) == 1) {
        const auto it =
            std::find_if(releasing_.begin(), releasing_.end(), [voice](const auto& v) { return v.get() == voice; });
        if (it != releasing_.end()) releasing_.erase(it);
    }
}

void Mixer::addVoice(const std::shared_ptr<Voice>& voice) {
    if (voicesHeld() >= kMaxVoices) {
        if (!warnedFull_)
            core::Log::warning(
                "AUDIO", "more than " + std::to_string(kMaxVoices) + " sources playing at once; the rest stay silent");
        warnedFull_ = true;
        return;
    }
    voice->configure(sampleRate_, aheadBlocks_);
    const Command add{CommandKind::Add, voice.get()};
    commands_.push(&add, 1);
    if (decodeThread_) decodeThread_->add(voice);
    active_.emplace(voice.get(), Entry{voice, pass_});
}

void Mixer::removeVoice(std::shared_ptr<Voice> voice) {
    if (decodeThread_) decodeThread_->remove(voice.get());
    const Command remove{CommandKind::Remove, voice.get()};
    commands_.push(&remove, 1);
    // Kept alive until the audio side gives it back.
    releasing_.push_back(std::move(voice));
}

void Mixer::render(core::Engine& engine) {
    if (engine_ != &engine) {
        if (engine_) engine_->withdraw<Mixer>(*this);
        engine_ = &engine;
        engine.provide<Mixer>(*this);
    }
    ++pass_;
    collectReleased();
    sources_.clear();
    // A copy: settling a source may run code that makes or destroys another.
    const std::vector<AudioSource*> live = AudioSource::List::of(engine).members();
    for (AudioSource* s : live) {
        if (!s->enabled() || s->isDestroyed() || &s->gameObject().engine() != &engine ||
            !s->gameObject().activeInHierarchy())
            continue;
        sources_.push_back(s);
        s->settle();
        const auto& voice = s->voice();
        if (!voice || !(s->isPlaying() || s->isPaused())) continue;
        const auto it = active_.find(voice.get());
        if (it != active_.end()) {
            it->second.seen = pass_;
        } else {
            addVoice(voice);
        }
    }
    // Stopped, disabled, hidden or destroyed sources: their voices go back.
    for (auto it = active_.begin(); it != active_.end();) {
        if (it->second.seen == pass_) {
            ++it;
            continue;
        }
        removeVoice(std::move(it->second.voice));
        it = active_.erase(it);
    }
    if (decodeThread_) decodeThread_->wake();
    device_.update(*this, engine.time().realDelta());
    if (recorder_) recorder_->drain();
    // An end or failure seen by the null device's mix this frame shows in this frame's state.
    for (AudioSource* s : sources_) s->settle();
    sources_.clear();
}

void Mixer::applyCommands() {
    Command c;
    while (commands_.pop(&c, 1) == 1) {
        if (c.kind == CommandKind::Add) {
            if (liveCount_ < live_.size()) live_[liveCount_++] = c.voice;
            continue;
        }
        const auto end = live_.begin() + static_cast<std::ptrdiff_t>(liveCount_);
        const auto it = std::find(live_.begin(), end, c.voice);
        if (it != end) {
            *it = live_[--liveCount_];
        }
        released_.push(&c.voice, 1);
    }
}

void Mixer::mix(float* out, std::size_t frames) {
    applyCommands();
    const auto ch = static_cast<std::size_t>(channels_);
    while (frames > 0) {
        const std::size_t n = std::min(frames, kBlockFrames);
        const std::size_t samples = n * ch;
        std::fill_n(out, samples, 0.0f);
        std::uint64_t dry = 0;
        for (std::size_t i = 0; i < liveCount_; ++i) dry += live_[i]->mixInto(out, n, channels_) ? 1 : 0;
        if (dry > 0) underruns_.fetch_add(dry, std::memory_order_relaxed);
        // Silence (no voice) needs no clamping.
        if (liveCount_ > 0)
            for (std::size_t i = 0; i < samples; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
        tap_.push(out, samples);
        if (recorder_) recorder_->capture(out, samples);
        out += samples;
        frames -= n;
    }
}

void Mixer::produce(float* out, std::size_t frames) {
    const auto ch = static_cast<std::size_t>(channels_);
    if (decodeThread_) {
        // The audio thread is the one that mixes; a second mixing thread would race it.
        std::fill_n(out, frames * ch, 0.0f);
        return;
    }
    while (frames > 0) {
        const std::size_t n = std::min(frames, kBlockFrames);
        if (!decodingHeld_) {
            for (auto& [key, entry] : active_) {
                entry.voice->dropStale();
                entry.voice->fill();
            }
        }
        mix(out, n);
        // On the main thread already: straight to the file, so nothing can be lost.
        if (recorder_) recorder_->drain();
        out += n * ch;
        frames -= n;
    }
}

}  // namespace audio
