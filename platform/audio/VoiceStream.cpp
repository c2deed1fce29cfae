/*
 * Turns a clip into a stream of frames at the output rate. open() makes the decoder and, only when
 * the rates differ, a libsamplerate resampler; seek() moves the decoder and clears the conversion
 * state; read() either decodes straight into the caller's buffer or feeds the resampler from
 * input_. position_ counts decoded clip frames, not output frames, so it can run ahead of what
 * read() has returned. seek() needs a successful open() first.
 */
#include "platform/audio/VoiceStream.h"

#include "platform/audio/AudioClip.h"

#include <samplerate.h>

#include <string>

namespace audio {
namespace {

constexpr std::size_t kInputFrames = 4096;

}  // namespace

VoiceStream::~VoiceStream() { close(); }

void VoiceStream::close() {
    decoder_.reset();
    // src_delete() returns null, so this also clears the pointer.
    if (resampler_) resampler_ = src_delete(resampler_);
    outputRate_ = 0;
}

bool VoiceStream::open(const AudioClip& clip, const std::shared_ptr<const OpenFile>& file, int outputRate,
                       std::string& error) {
    close();
    auto decoder = clip.openDecoder(file, error);
    if (!decoder) return false;
    if (decoder->channels() != clip.channels() || decoder->sampleRate() <= 0) {
        error = "the data changed format since the clip was loaded";
        return false;
    }
    channels_ = static_cast<std::size_t>(decoder->channels());
    // Output rate over input rate, as libsamplerate expects: 24000 to 48000 Hz gives 2.0.
    ratio_ = static_cast<double>(outputRate) / decoder->sampleRate();
    if (decoder->sampleRate() != outputRate) {
        int err = 0;
        resampler_ = src_new(SRC_SINC_FASTEST, decoder->channels(), &err);
        if (!resampler_) {
            error = src_strerror(err);
            return false;
        }
        input_.assign(kInputFrames * channels_, 0.0f);
    }
    // Set only after every step that can fail, so isOpen() stays false after a failed open.
    decoder_ = std::move(decoder);
    clip_ = &clip;
    file_ = file;
    outputRate_ = outputRate;
    atStart_ = true;
    position_ = 0;
    inputEnded_ = false;
    ended_ = false;
    inputOffset_ = 0;
    inputFrames_ = 0;
    return true;
}

bool VoiceStream::seek(std::uint64_t clipFrame, std::string& error) {
    if (!(atStart_ && clipFrame == 0) && !decoder_->seek(clipFrame) && !seekReopened(clipFrame, error)) {
        if (error.empty()) {
            error = "cannot seek to " + std::to_string(static_cast<double>(clipFrame) / decoder_->sampleRate()) + " s";
        }
        return false;
    }
    // The resampler keeps samples from the old position, which would otherwise bleed into the
    // first output after the seek.
    if (resampler_) src_reset(resampler_);
    atStart_ = clipFrame == 0;
    position_ = clipFrame;
    inputEnded_ = false;
    ended_ = false;
    inputOffset_ = 0;
    inputFrames_ = 0;
    return true;
}

// A decoder opened before the clip learned a longer length (a stream that changes format) stops
// its seeks at the old one; a fresh decoder goes as far as the clip now knows the sound goes.
bool VoiceStream::seekReopened(std::uint64_t clipFrame, std::string& error) {
    // Reopening helps only between the two lengths. With 1000 frames known to the decoder and 1500
    // to the clip, a seek to 1200 reopens, while 900 or 1600 fails at once.
    if (clipFrame > clip_->lengthFrames() || clipFrame <= decoder_->lengthFrames()) return false;
    const AudioClip& clip = *clip_;
    const std::shared_ptr<const OpenFile> file = file_;
    return open(clip, file, outputRate_, error) && decoder_->seek(clipFrame);
}

std::size_t VoiceStream::decode(float* out, std::size_t frames) {
    const std::size_t got = decoder_->read(out, frames);
    position_ += got;
    return got;
}

std::size_t VoiceStream::read(float* out, std::size_t frames) {
    if (!decoder_ || ended_) return 0;
    atStart_ = false;
    if (!resampler_) {
        const std::size_t got = decode(out, frames);
        if (got < frames) ended_ = true;
        return got;
    }
    std::size_t done = 0;
    while (done < frames && !ended_) {
        // Input is refilled only once the last batch is used up. A clip of 10000 frames arrives as
        // 4096, 4096 and 1808, and the short batch sets inputEnded_.
        if (inputFrames_ == 0 && !inputEnded_) {
            inputFrames_ = decode(input_.data(), kInputFrames);
            inputOffset_ = 0;
            if (inputFrames_ < kInputFrames) inputEnded_ = true;
        }
        SRC_DATA data{};
        data.data_in = input_.data() + inputOffset_ * channels_;
        data.input_frames = static_cast<long>(inputFrames_);
        data.data_out = out + done * channels_;
        data.output_frames = static_cast<long>(frames - done);
        data.end_of_input = inputEnded_ ? 1 : 0;
        data.src_ratio = ratio_;
        if (src_process(resampler_, &data) != 0) {
            ended_ = true;
            break;
        }
        inputOffset_ += static_cast<std::size_t>(data.input_frames_used);
        inputFrames_ -= static_cast<std::size_t>(data.input_frames_used);
        done += static_cast<std::size_t>(data.output_frames_gen);
        // The end of the input is not yet the end of the output: the resampler still holds a tail.
        // The stream ends only when no input is left and a call produces nothing more.
        if (data.output_frames_gen == 0 && inputEnded_ && inputFrames_ == 0) ended_ = true;
    }
    return done;
}

}  // namespace audio
