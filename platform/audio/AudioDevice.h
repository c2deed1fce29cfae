#pragma once

namespace audio {

class Mixer;

// Where the mix goes. The mixer calls update once per frame on the main thread; the device
// asks the mixer for the frames its output needs by then.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;
    virtual void update(Mixer& mixer, double realDelta) = 0;
};

}  // namespace audio
