/*
 * Plays the attached mixer through SDL. open() tries start() and falls back to the null device; a
 * started device stays paused, as SDL opens it, until attach() publishes a mixer and unpauses it.
 * From then on SDL's thread enters callback(), which reads the mixer pointer and the channel
 * count, while update() only logs the browser's hold on the main thread.
 */
#include "platform/audio/SdlAudioDevice.h"

#include "platform/audio/Mixer.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/PageAudioContext.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace audio {

std::unique_ptr<AudioDevice> SdlAudioDevice::open(int sampleRate, int channels) {
    // Odd requests are bent, not refused: 4000 Hz becomes 8000 and 6 channels become 2. The null
    // device gets the clamped values too.
    sampleRate = std::clamp(sampleRate, 8000, 192000);
    channels = std::clamp(channels, 1, 2);
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
    if (device->start(sampleRate, channels)) return device;
    core::Log::warning("AUDIO", "no device, using the null device");
    return std::make_unique<NullAudioDevice>(sampleRate, channels);
}

bool SdlAudioDevice::start(int sampleRate, int channels) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = static_cast<Uint8>(channels);
    // Counted in frames: about 21 ms a callback at 48000 Hz.
    want.samples = 1024;
    want.callback = &SdlAudioDevice::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to the card's format, so the mix stays float at our rate.
    id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id_ == 0) {
        // Balances the init above, since the destructor does nothing while id_ is 0.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    sampleRate_ = have.freq;
    channels_ = have.channels;
    PageAudioContext::resumeOnFirstGesture();
    return true;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (id_ == 0) return;
    // Closing comes first: it ends the callbacks, which use this object.
    SDL_CloseAudioDevice(id_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::attach(Mixer* mixer) {
    // SDL holds this lock around each callback: once it is ours, no callback is using the
    // old mixer. Taken only here, never per frame.
    SDL_LockAudioDevice(id_);
    mixer_.store(mixer, std::memory_order_release);
    SDL_UnlockAudioDevice(id_);
    SDL_PauseAudioDevice(id_, mixer ? 0 : 1);
}

void SdlAudioDevice::update(Mixer& /*mixer*/, double /*realDelta*/) {
    const bool held = suspendedByBrowser();
    if (held && !saidSuspended_) {
        saidSuspended_ = true;
        core::Log::info("AUDIO", "sound waits for a first touch or click");
    } else if (!held && saidSuspended_ && !saidResumed_) {
        saidResumed_ = true;
        core::Log::info("AUDIO", "sound started after the first touch or click");
    }
}

bool SdlAudioDevice::suspendedByBrowser() const { return id_ != 0 && PageAudioContext::suspended(); }

void SdlAudioDevice::callback(void* user, Uint8* stream, int bytes) {
    auto* self = static_cast<SdlAudioDevice*>(user);
    auto* out = reinterpret_cast<float*>(stream);
    const auto samples = static_cast<std::size_t>(bytes) / sizeof(float);
    Mixer* mixer = self->mixer_.load(std::memory_order_acquire);
    if (!mixer) {
        std::fill(out, out + samples, 0.0f);
        return;
    }
    // The mixer counts frames, not floats: 8192 bytes are 2048 floats, or 1024 stereo frames.
    mixer->mix(out, samples / static_cast<std::size_t>(self->channels_));
}

}  // namespace audio
