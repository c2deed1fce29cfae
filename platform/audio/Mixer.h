#pragma once

#include "platform/audio/MixRecorder.h"
#include "platform/audio/SpscRing.h"
#include "platform/audio/VoiceHandoff.h"
#include "platform/core/EngineSystem.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace core {
class Engine;
}

namespace audio {

class AudioDevice;
class AudioSource;
class OutputSpectrum;
class SynthBus;
class DecodeThread;
class Voice;

// Mixes the voice of every playing AudioSource, and the sound of every playing SynthSource
// (through its SynthBus, at the effects volume), into the device's output.
//
// Main thread, in the render turn: settles the sources (an end or a failure the audio side
// reported), hands the voices of playing and paused sources to the audio side and takes back
// those no longer wanted, then lets the device update.
// Audio side: mix() runs on the device's audio thread (or, for a device without one, from
// produce() on the main thread). It picks up added and removed voices from a lock-free queue,
// hands removed ones back to be freed on the main thread, and never blocks, allocates or frees.
// Decoding happens ahead on a DecodeThread, or, without an audio thread, synchronously in
// produce() just before each block is mixed, so headless runs are exact and repeatable.
//
// One mixer per engine; the device outlives its mixer. From its first render turn the mixer is
// its engine's service<Mixer>() (null before that or without audio), so that engine must
// outlive it.
class Mixer : public core::EngineSystem {
public:
    static constexpr std::size_t kBlockFrames = 1024;
    static constexpr std::size_t kMaxVoices = 256;
    // How far the decode side keeps each voice ahead of the mix.
    static constexpr double kAheadSeconds = 0.375;

    // With a recorder, every block mixed from the first one on goes to its file, which is
    // finalised when the mixer goes.
    explicit Mixer(AudioDevice& device, double aheadSeconds = kAheadSeconds,
                   std::unique_ptr<MixRecorder> recorder = nullptr);
    core::SystemPhase phase() const override { return core::SystemPhase::Audio; }
    ~Mixer() override;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    AudioDevice& device() { return device_; }

    void render(core::Engine& engine) override;

    // Audio side: the next `frames` frames of the mix, interleaved.
    void mix(float* out, std::size_t frames);
    // Main thread, for a device without an audio thread: decodes what is missing, then mixes.
    void produce(float* out, std::size_t frames);

    // Every mixed sample, interleaved, for one reader (the output spectrum).
    SpscRing<float>& tap() { return tap_; }
    // The spectrum of the whole mix that scripts share: made on first use, it reads the tap
    // once per render turn, so every reader in a frame gets the same numbers. Do not read the
    // tap or make another OutputSpectrum on a mixer once this is in use.
    OutputSpectrum& outputSpectrum(int channel = 0);
    // Render turns so far.
    std::uint64_t renderPasses() const { return pass_; }
    // Times any voice ran dry before its clip's end.
    std::uint64_t underruns() const { return underruns_.load(std::memory_order_relaxed); }
    // The recorder of the mix, null when not recording.
    const MixRecorder* recorder() const { return recorder_.get(); }
    // Voices (of clips and of synths) handed to the audio side and not yet given back.
    std::size_t voicesHeld() const;
    // Stops decoding while held, so the mix runs dry (tests starve it with this).
    void holdDecoding(bool held);

    // The level of every sound made in code (SynthSource), 0..1 (clamped), 1 by default.
    // Any thread; the audio side reads it once per block.
    void setEffectsVolume(float volume);
    float effectsVolume() const { return effectsVolume_.load(std::memory_order_relaxed); }

private:
    void addVoice(const std::shared_ptr<Voice>& voice);

    AudioDevice& device_;
    core::Engine* engine_ = nullptr;
    std::unique_ptr<OutputSpectrum> spectrum_;
    int sampleRate_;
    int channels_;
    std::size_t aheadBlocks_;
    std::unique_ptr<DecodeThread> decodeThread_;
    // Set before the device is attached and kept to the end, so the audio side may use it freely.
    std::unique_ptr<MixRecorder> recorder_;
    bool decodingHeld_ = false;

    // Main thread.
    std::vector<AudioSource*> sources_;  // only good for one render turn
    std::uint64_t pass_ = 0;
    bool warnedFull_ = false;

    VoiceHandoff<Voice> voices_{kMaxVoices};
    std::unique_ptr<SynthBus> synths_;

    // Audio side.
    SpscRing<float> tap_;
    std::atomic<std::uint64_t> underruns_{0};
    std::atomic<float> effectsVolume_{1.0f};
};

}  // namespace audio
