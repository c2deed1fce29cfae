#pragma once

#include "platform/audio/SynthVoice.h"
#include "platform/audio/VoiceHandoff.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace core {
class Engine;
}

namespace audio {

class SynthSource;

// The mixer's side of the sounds made in code. Main thread, in the mixer's render turn: settles
// each SynthSource (a one-shot that ended), works out its gains (its volume, and where it is
// from the engine's AudioListener, or its own pan), and hands the voices of playing and paused
// sources to the audio side and takes back the rest. Audio side: mixes every live voice into
// the output through a preallocated scratch buffer; never blocks, allocates or frees.
class SynthBus {
public:
    static constexpr std::size_t kMaxVoices = 256;

    SynthBus(int sampleRate, int channels);
    SynthBus(const SynthBus&) = delete;
    SynthBus& operator=(const SynthBus&) = delete;

    // Main thread.
    void render(core::Engine& engine);
    std::size_t held() const { return voices_.held(); }

    // Audio side: apply() once per mix, then mixInto() per block of at most kBlockFrames.
    void apply() { voices_.apply(); }
    // True when any voice added to `out`.
    bool mixInto(float* out, std::size_t frames, float effects);

private:
    void place(SynthSource& source, core::Engine& engine, SynthVoice& voice) const;

    int sampleRate_;
    int channels_;
    bool warnedFull_ = false;
    VoiceHandoff<SynthVoice> voices_{kMaxVoices};
    std::vector<float> scratch_;  // audio side
};

}  // namespace audio
