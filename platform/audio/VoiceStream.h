#pragma once

#include "platform/audio/Decoder.h"
#include "platform/audio/OpenFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SRC_STATE_tag;

namespace audio {

class AudioClip;

// One clip decoded and converted to the output rate, read front to back. Belongs to whichever
// thread fills the voice; it allocates, so it never runs on the audio thread.
class VoiceStream {
public:
    VoiceStream() = default;
    ~VoiceStream();
    VoiceStream(const VoiceStream&) = delete;
    VoiceStream& operator=(const VoiceStream&) = delete;

    bool isOpen() const { return decoder_ != nullptr; }
    int outputRate() const { return outputRate_; }

    // A fresh decoder at the start of the clip, reading `file` when given; false with `error` set.
    bool open(const AudioClip& clip, const std::shared_ptr<const OpenFile>& file, int outputRate, std::string& error);
    // Moves to `clipFrame` (at the clip's rate) and forgets what was converted ahead.
    bool seek(std::uint64_t clipFrame, std::string& error);
    // Up to `frames` output frames in the clip's channel layout; fewer only at the end.
    std::size_t read(float* out, std::size_t frames);
    // The clip frame the decoder has reached: the seek's frame plus every frame decoded since.
    // Once read() has come up short, the real end of the track.
    std::uint64_t position() const { return position_; }

private:
    void close();
    std::size_t decode(float* out, std::size_t frames);
    bool seekReopened(std::uint64_t clipFrame, std::string& error);

    std::unique_ptr<Decoder> decoder_;
    const AudioClip* clip_ = nullptr;  // owned by the voice, which owns this stream
    std::shared_ptr<const OpenFile> file_;
    SRC_STATE_tag* resampler_ = nullptr;
    double ratio_ = 1.0;
    int outputRate_ = 0;
    std::size_t channels_ = 0;
    bool atStart_ = false;  // nothing read since open: a seek to 0 is free
    std::uint64_t position_ = 0;
    bool inputEnded_ = false;
    bool ended_ = false;
    std::vector<float> input_;     // decoded at the clip's rate, waiting for the resampler
    std::size_t inputOffset_ = 0;  // frames of input_ already converted
    std::size_t inputFrames_ = 0;  // frames of input_ still to convert
};

}  // namespace audio
