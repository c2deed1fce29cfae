#include "platform/audio/Mixer.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/DecodeThread.h"
#include "platform/audio/MixRecorder.h"
#include "platform/audio/OutputSpectrum.h"
#include "platform/audio/SynthBus.h"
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
    synths_ = std::make_unique<SynthBus>(sampleRate_, channels_);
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

std::size_t Mixer::voicesHeld() const { return voices_.held() + synths_->held(); }

void Mixer::addVoice(const std::shared_ptr<Voice>& voice) {
    if (voices_.full()) {
        if (!warnedFull_)
            core::Log::warning(
                "AUDIO", "more than " + std::to_string(kMaxVoices) + " sources playing at once; the rest stay silent");
        warnedFull_ = true;
        return;
    }
    voice->configure(sampleRate_, aheadBlocks_);
    voices_.add(voice);
    if (decodeThread_) decodeThread_->add(voice);
}

void Mixer::render(core::Engine& engine) {
    if (engine_ != &engine) {
        if (engine_) engine_->withdraw<Mixer>(*this);
        engine_ = &engine;
        engine.provide<Mixer>(*this);
    }
    ++pass_;
    voices_.beginTurn();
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
        if (!voices_.keep(voice.get())) addVoice(voice);
    }
    // Stopped, disabled, hidden or destroyed sources: their voices go back.
    voices_.endTurn([this](Voice& v) {
        if (decodeThread_) decodeThread_->remove(&v);
    });
    synths_->render(engine);
    if (decodeThread_) decodeThread_->wake();
    device_.update(*this, engine.time().realDelta());
    if (recorder_) recorder_->drain();
    // An end or failure seen by the null device's mix this frame shows in this frame's state.
    for (AudioSource* s : sources_) s->settle();
    sources_.clear();
}

void Mixer::mix(float* out, std::size_t frames) {
    voices_.apply();
    synths_->apply();
    const float effects = effectsVolume();
    const auto ch = static_cast<std::size_t>(channels_);
    while (frames > 0) {
        const std::size_t n = std::min(frames, kBlockFrames);
        const std::size_t samples = n * ch;
        std::fill_n(out, samples, 0.0f);
        std::uint64_t dry = 0;
        Voice* const* live = voices_.live();
        for (std::size_t i = 0; i < voices_.liveCount(); ++i) dry += live[i]->mixInto(out, n, channels_) ? 1 : 0;
        if (dry > 0) underruns_.fetch_add(dry, std::memory_order_relaxed);
        const bool synths = synths_->mixInto(out, n, effects);
        // Silence (no voice) needs no clamping.
        if (voices_.liveCount() > 0 || synths)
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
            voices_.forEachActive([](Voice& v) {
                v.dropStale();
                v.fill();
            });
        }
        mix(out, n);
        // On the main thread already: straight to the file, so nothing can be lost.
        if (recorder_) recorder_->drain();
        out += n * ch;
        frames -= n;
    }
}

}  // namespace audio
