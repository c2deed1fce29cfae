#pragma once

#include "platform/audio/Decoder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct mpg123_handle_struct;

namespace audio {

// MP3 through libmpg123: float output, gapless (encoder delay and padding trimmed), the exact
// length from a full scan, read from a path or from bytes in memory.
class Mp3Decoder : public Decoder {
public:
    using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

    static std::unique_ptr<Mp3Decoder> openFile(const std::string& path, std::string& error);
    static std::unique_ptr<Mp3Decoder> openMemory(Bytes bytes, std::string& error);

    ~Mp3Decoder() override;
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    int channels() const override { return channels_; }
    int sampleRate() const override { return sampleRate_; }
    std::uint64_t lengthFrames() const override { return frames_; }
    std::size_t read(float* interleaved, std::size_t frames) override;
    bool seek(std::uint64_t frame) override;

    struct MemoryCursor {
        Bytes bytes;
        std::int64_t position = 0;
    };

private:
    Mp3Decoder() = default;
    bool create(std::string& error);
    bool finishOpen(std::string& error);

    mpg123_handle_struct* handle_ = nullptr;
    std::unique_ptr<MemoryCursor> cursor_;
    int channels_ = 0;
    int sampleRate_ = 0;
    std::uint64_t frames_ = 0;
};

}  // namespace audio
