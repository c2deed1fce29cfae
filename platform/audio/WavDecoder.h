#pragma once

#include "platform/audio/Decoder.h"
#include "platform/audio/OpenFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct sf_private_tag;

namespace audio {

// PCM 8/16/24/32, float, extensible and ADPCM WAV files through libsndfile, read from a path
// or from bytes already in memory (a downloaded track).
class WavDecoder : public Decoder {
public:
    using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

    // Null with `error` set when the data cannot be decoded.
    static std::unique_ptr<WavDecoder> openFile(const std::string& path, std::string& error);
    // Reads `file` through a cursor of its own: any number of decoders may share one file.
    static std::unique_ptr<WavDecoder> openFile(std::shared_ptr<const OpenFile> file, std::string& error);
    static std::unique_ptr<WavDecoder> openMemory(Bytes bytes, std::string& error);

    ~WavDecoder() override;
    WavDecoder(const WavDecoder&) = delete;
    WavDecoder& operator=(const WavDecoder&) = delete;

    int channels() const override { return channels_; }
    int sampleRate() const override { return sampleRate_; }
    std::uint64_t lengthFrames() const override { return frames_; }
    std::size_t read(float* interleaved, std::size_t frames) override;
    bool seek(std::uint64_t frame) override;

    // The memory cursor libsndfile's virtual reader works on.
    struct MemoryCursor {
        Bytes bytes;
        std::int64_t position = 0;
    };

private:
    WavDecoder() = default;
    bool finishOpen(std::string& error);

    sf_private_tag* file_ = nullptr;
    std::unique_ptr<MemoryCursor> cursor_;
    std::unique_ptr<OpenFile::Cursor> fileCursor_;
    int channels_ = 0;
    int sampleRate_ = 0;
    std::uint64_t frames_ = 0;
};

}  // namespace audio
