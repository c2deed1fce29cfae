#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

namespace audio {

class Synth;

// The audio side of one SynthSource's synth: the main thread sets whether it sounds and its
// gain per output channel; the mix renders the synth into a scratch buffer and adds it in,
// ramping from the last gains to the new ones over the block so that a level or pan changed
// every frame never clicks. Starting (or resuming) ramps up from silence.
class SynthVoice {
public:
    explicit SynthVoice(std::shared_ptr<Synth> synth);
    SynthVoice(const SynthVoice&) = delete;
    SynthVoice& operator=(const SynthVoice&) = delete;

    // Main thread.
    // The synth learns the output rate, once, before it is first handed to the audio side.
    void prepare(int sampleRate);
    bool prepared() const { return prepared_; }
    void setPlaying(bool playing) { playing_.store(playing, std::memory_order_relaxed); }
    // Gains of the left and right channel (a mono output takes the left one), before the
    // effects volume.
    void setGains(float left, float right);
    // A one-shot's render returned false: nothing more will sound.
    bool ended() const { return ended_.load(std::memory_order_acquire); }

    // Audio side: while playing and not ended, renders `frames` frames into `scratch` and adds
    // them into the interleaved `out`, times `effects`. False when it added nothing.
    bool mixInto(float* out, float* scratch, std::size_t frames, int channels, float effects);

private:
    const std::shared_ptr<Synth> synth_;
    bool prepared_ = false;  // main thread

    std::atomic<bool> playing_{false};
    std::atomic<float> left_{0.0f};
    std::atomic<float> right_{0.0f};
    std::atomic<bool> ended_{false};

    // Audio side: the gains the last block ended on.
    float lastLeft_ = 0.0f;
    float lastRight_ = 0.0f;
    bool sounding_ = false;
};

}  // namespace audio
