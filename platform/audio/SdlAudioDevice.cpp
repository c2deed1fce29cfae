#include "platform/audio/SdlAudioDevice.h"

#include "platform/audio/Mixer.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace audio {

std::unique_ptr<AudioDevice> SdlAudioDevice::open(int sampleRate, int channels) {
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
    want.samples = 1024;
    want.callback = &SdlAudioDevice::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to the card's format, so the mix stays float at our rate.
    id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    sampleRate_ = have.freq;
    channels_ = have.channels;
    // Two device buffers ahead of what the card is playing.
    targetFrames_ = static_cast<std::size_t>(have.samples) * 2;
    ring_ = std::make_unique<SpscRing<float>>(static_cast<std::size_t>(sampleRate_) * static_cast<std::size_t>(channels_));
    scratch_.resize(Mixer::kBlockFrames * static_cast<std::size_t>(channels_));
    return true;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (id_ == 0) return;
    SDL_CloseAudioDevice(id_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::update(Mixer& mixer, double realDelta) {
    // Enough for this frame's length again on top of the target, so a slow frame does not drain it.
    const auto frameFrames = static_cast<std::size_t>(std::clamp(realDelta, 0.0, 0.25) * sampleRate_);
    const auto ch = static_cast<std::size_t>(channels_);
    const std::size_t wanted = std::min(targetFrames_ + frameFrames, ring_->capacity() / ch);
    std::size_t have = ring_->size() / ch;
    while (have < wanted) {
        const std::size_t n = std::min(wanted - have, Mixer::kBlockFrames);
        mixer.produce(scratch_.data(), n);
        ring_->push(scratch_.data(), n * ch);
        have += n;
    }
    if (SDL_GetAudioDeviceStatus(id_) != SDL_AUDIO_PLAYING) SDL_PauseAudioDevice(id_, 0);
}

void SdlAudioDevice::callback(void* user, Uint8* stream, int bytes) {
    auto* out = reinterpret_cast<float*>(stream);
    const auto samples = static_cast<std::size_t>(bytes) / sizeof(float);
    auto* self = static_cast<SdlAudioDevice*>(user);
    const std::size_t got = self->ring_->pop(out, samples);
    if (got < samples) {
        std::fill(out + got, out + samples, 0.0f);
        self->underruns_.fetch_add(1, std::memory_order_relaxed);
    }
}

}  // namespace audio
