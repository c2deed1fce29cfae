#pragma once

#include <cstddef>

namespace audio {

// A sound made in code rather than decoded from a file: the mixer asks it for the next samples
// while its SynthSource plays. render() runs on the audio side (the device's thread, or the
// main thread for a device without one), so it must not block, allocate or free; controls the
// main thread changes while it plays (a pitch, a level) belong in atomics of the subclass.
class Synth {
public:
    virtual ~Synth() = default;

    // Main thread, once, before the first render: the rate of the output it renders for.
    virtual void prepare(int sampleRate) = 0;

    // Writes the next `frames` mono samples into `out` (replacing what is there), nominally
    // within -1..1. False once the sound has ended (a one-shot): what it wrote in that call is
    // still heard, then its source stops.
    virtual bool render(float* out, std::size_t frames) = 0;
};

}  // namespace audio
