#pragma once

namespace audio {

class Mixer;

// Where the mix goes. A device with its own audio thread calls Mixer::mix from it; a device
// without one (the null device) is driven from the frame loop and calls Mixer::produce.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;
    // True when the device's own real-time thread pulls the mix.
    virtual bool hasAudioThread() const = 0;
    // Main thread: the mixer the audio thread pulls from, or null for silence. Once this
    // returns, the audio thread no longer uses the previous mixer. The device outlives it.
    virtual void attach(Mixer* mixer) = 0;
    // Main thread, once per frame, in the mixer's render turn.
    virtual void update(Mixer& mixer, double realDelta) = 0;
    // Main thread: true while the browser holds the sound back until the player's first touch,
    // click or key (the mix runs, nothing is heard). Never on the desktop.
    virtual bool suspendedByBrowser() const { return false; }
};

}  // namespace audio
