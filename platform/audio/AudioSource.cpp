#include "platform/audio/AudioSource.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace audio {
namespace {

constexpr std::size_t kChunkFrames = 1024;

std::string who(const AudioSource& s) {
    const std::string clip = s.clip() ? s.clip()->name() : std::string("no clip");
    return "AudioSource '" + clip + "'";
}

}  // namespace

AudioSource::AudioSource(const AudioSource& other)
    : core::ComponentOf<AudioSource>(other), clip_(other.clip_), volume_(other.volume_), mute_(other.mute_) {}

AudioSource::~AudioSource() { closeStream(); }

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
    stop();
    clip_ = std::move(clip);
}

void AudioSource::play() {
    if (!clip_) {
        core::Log::warning("AUDIO", "play: AudioSource has no clip");
        return;
    }
    if (state_ == State::Stopped) failed_ = false;
    state_ = State::Playing;
}

void AudioSource::pause() {
    if (state_ == State::Playing) state_ = State::Paused;
}

void AudioSource::stop() {
    state_ = State::Stopped;
    time_ = 0.0;
    closeStream();
}

void AudioSource::setTime(double seconds) {
    const double length = clip_ ? clip_->lengthSeconds() : 0.0;
    if (!std::isfinite(seconds)) {
        core::Log::warning("AUDIO", who(*this) + ": time is not a number, keeping " + std::to_string(time_));
        return;
    }
    time_ = std::clamp(seconds, 0.0, length);
    // The next prepare reopens the stream at the new position.
    closeStream();
}

void AudioSource::setVolume(float volume) {
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : volume_;
}

void AudioSource::closeStream() {
    decoder_.reset();
    if (resampler_) resampler_ = src_delete(resampler_);
    outputRate_ = 0;
    buffered_ = 0;
    readFrame_ = 0;
    inputFrames_ = 0;
    inputOffset_ = 0;
    inputEnded_ = false;
    streamEnded_ = false;
}

bool AudioSource::open(int outputRate, std::size_t framesAhead) {
    std::string error;
    decoder_ = clip_->openDecoder(error);
    if (!decoder_) {
        core::Log::error("AUDIO", who(*this) + ": " + error);
        return false;
    }
    channels_ = decoder_->channels();
    const auto startFrame = static_cast<std::uint64_t>(std::llround(time_ * decoder_->sampleRate()));
    if (startFrame > 0 && !decoder_->seek(startFrame)) {
        core::Log::error("AUDIO", who(*this) + ": cannot seek to " + std::to_string(time_) + " s");
        decoder_.reset();
        return false;
    }
    ratio_ = static_cast<double>(outputRate) / decoder_->sampleRate();
    if (decoder_->sampleRate() != outputRate) {
        int err = 0;
        resampler_ = src_new(SRC_SINC_FASTEST, channels_, &err);
        if (!resampler_) {
            core::Log::error("AUDIO", who(*this) + ": " + src_strerror(err));
            decoder_.reset();
            return false;
        }
    }
    const auto ch = static_cast<std::size_t>(channels_);
    input_.assign(kChunkFrames * ch, 0.0f);
    converted_.assign(kChunkFrames * ch, 0.0f);
    ringFrames_ = std::max(framesAhead, kChunkFrames);
    ring_.assign(ringFrames_ * ch, 0.0f);
    outputRate_ = outputRate;
    return true;
}

void AudioSource::pushFrames(const float* frames, std::size_t count) {
    const auto ch = static_cast<std::size_t>(channels_);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t slot = (readFrame_ + buffered_ + i) % ringFrames_;
        std::copy_n(frames + i * ch, ch, ring_.data() + slot * ch);
    }
    buffered_ += count;
}

void AudioSource::prepare(int outputRate, std::size_t framesAhead) {
    if (state_ != State::Playing || failed_ || !clip_) return;
    if (outputRate_ != outputRate) {
        closeStream();
        if (!open(outputRate, framesAhead)) {
            // Logged once per play call; a broken clip does not retry every frame.
            failed_ = true;
            state_ = State::Stopped;
            return;
        }
    }
    const auto ch = static_cast<std::size_t>(channels_);
    while (buffered_ < ringFrames_ && !streamEnded_) {
        const std::size_t room = std::min(ringFrames_ - buffered_, kChunkFrames);
        if (!resampler_) {
            const std::size_t got = decoder_->read(input_.data(), room);
            pushFrames(input_.data(), got);
            if (got < room) streamEnded_ = true;
            continue;
        }
        if (inputFrames_ == 0 && !inputEnded_) {
            inputFrames_ = decoder_->read(input_.data(), kChunkFrames);
            inputOffset_ = 0;
            if (inputFrames_ < kChunkFrames) inputEnded_ = true;
        }
        SRC_DATA data{};
        data.data_in = input_.data() + inputOffset_ * ch;
        data.input_frames = static_cast<long>(inputFrames_);
        data.data_out = converted_.data();
        data.output_frames = static_cast<long>(room);
        data.end_of_input = inputEnded_ ? 1 : 0;
        data.src_ratio = ratio_;
        if (src_process(resampler_, &data) != 0) {
            streamEnded_ = true;
            break;
        }
        inputOffset_ += static_cast<std::size_t>(data.input_frames_used);
        inputFrames_ -= static_cast<std::size_t>(data.input_frames_used);
        pushFrames(converted_.data(), static_cast<std::size_t>(data.output_frames_gen));
        if (data.output_frames_gen == 0 && inputEnded_ && inputFrames_ == 0) streamEnded_ = true;
    }
}

void AudioSource::mixInto(float* out, std::size_t frames, int outputChannels) {
    if (state_ != State::Playing || outputRate_ == 0) return;
    const std::size_t n = std::min(frames, buffered_);
    const float gain = mute_ ? 0.0f : volume_;
    const auto ch = static_cast<std::size_t>(channels_);
    const auto outCh = static_cast<std::size_t>(outputChannels);
    for (std::size_t i = 0; i < n; ++i) {
        const float* in = ring_.data() + ((readFrame_ + i) % ringFrames_) * ch;
        float* o = out + i * outCh;
        if (outCh == 1) {
            float sum = 0.0f;
            for (std::size_t c = 0; c < ch; ++c) sum += in[c];
            o[0] += gain * sum / static_cast<float>(ch);
        } else {
            // Mono goes to every speaker; extra channels beyond the output's are dropped.
            for (std::size_t c = 0; c < outCh; ++c) o[c] += gain * in[std::min(c, ch - 1)];
        }
    }
    readFrame_ = (readFrame_ + n) % ringFrames_;
    buffered_ -= n;
    time_ += static_cast<double>(n) / outputRate_;
    if (n < frames) {
        if (streamEnded_) {
            finish();
        } else {
            ++underruns_;
        }
    }
}

void AudioSource::finish() {
    state_ = State::Stopped;
    time_ = 0.0;
    closeStream();
}

}  // namespace audio
