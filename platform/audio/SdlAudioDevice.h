#pragma once

#include "platform/audio/AudioDevice.h"
#include "platform/audio/SpscRing.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace audio {

// The sound card through SDL. The main thread mixes a little ahead into a lock-free ring;
// SDL's audio thread drains it and plays silence (counted) when it runs dry.
class SdlAudioDevice : public AudioDevice {
public:
    // The SDL device, or the null device (with one log line) when no device can be opened.
    static std::unique_ptr<AudioDevice> open(int sampleRate = 48000, int channels = 2);

    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    int sampleRate() const override { return sampleRate_; }
    int channels() const override { return channels_; }
    void update(Mixer& mixer, double realDelta) override;

    std::uint64_t underruns() const { return underruns_.load(std::memory_order_relaxed); }

private:
    SdlAudioDevice() = default;
    bool start(int sampleRate, int channels);
    static void callback(void* user, Uint8* stream, int bytes);

    SDL_AudioDeviceID id_ = 0;
    int sampleRate_ = 0;
    int channels_ = 0;
    std::size_t targetFrames_ = 0;
    // Made once the device's real format is known, before the device is unpaused.
    std::unique_ptr<SpscRing<float>> ring_;
    std::vector<float> scratch_;
    std::atomic<std::uint64_t> underruns_{0};
};

}  // namespace audio
