#pragma once

#include <cstddef>
#include <cstdint>

namespace audio {

// A stream of interleaved float samples in [-1, 1] from one encoded track.
class Decoder {
public:
    virtual ~Decoder() = default;

    virtual int channels() const = 0;
    virtual int sampleRate() const = 0;
    virtual std::uint64_t lengthFrames() const = 0;
    double lengthSeconds() const { return sampleRate() > 0 ? static_cast<double>(lengthFrames()) / sampleRate() : 0.0; }

    // Reads up to `frames` frames; fewer only at the end of the track (or on a decode error).
    virtual std::size_t read(float* interleaved, std::size_t frames) = 0;
    // False (position unchanged) when the frame is past the end or the stream cannot seek.
    virtual bool seek(std::uint64_t frame) = 0;
};

}  // namespace audio
