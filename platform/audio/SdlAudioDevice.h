#pragma once

#include "platform/audio/AudioDevice.h"

#include <SDL.h>

#include <atomic>
#include <memory>

namespace audio {

// The sound card through SDL. SDL's audio thread runs the attached mixer in its callback, so
// the sound does not depend on the main thread keeping up; without a mixer it plays silence.
class SdlAudioDevice : public AudioDevice {
public:
    // The SDL device, or the null device (with one log line) when no device can be opened.
    static std::unique_ptr<AudioDevice> open(int sampleRate = 48000, int channels = 2);

    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    int sampleRate() const override { return sampleRate_; }
    int channels() const override { return channels_; }
    bool hasAudioThread() const override { return true; }
    void attach(Mixer* mixer) override;
    void update(Mixer& mixer, double realDelta) override;
    bool suspendedByBrowser() const override;

private:
    SdlAudioDevice() = default;
    bool start(int sampleRate, int channels);
    static void callback(void* user, Uint8* stream, int bytes);

    SDL_AudioDeviceID id_ = 0;
    int sampleRate_ = 0;
    int channels_ = 0;
    std::atomic<Mixer*> mixer_{nullptr};
    // What the log has said about the browser holding the sound back, so each is said once.
    bool saidSuspended_ = false;
    bool saidResumed_ = false;
};

}  // namespace audio
