#pragma once

#include "platform/audio/Decoder.h"
#include "platform/audio/OpenFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct mpg123_handle_struct;

namespace audio {

// MP3 through libmpg123: float output, gapless (encoder delay and padding trimmed), the exact
// length, read from a path or from bytes in memory.
//
// The exact length needs either a full scan of the frame headers (about 20 ms for a 5-minute
// file) or a tag that holds it: an Info/Xing frame with the frame count and byte count, and
// LAME's encoder delay and padding. The tag is taken only when libmpg123 read it as the first
// frame and the stream after it is exactly as long as the tag says; a cut, joined or padded
// stream is scanned. Seeking stays exact either way: libmpg123 walks the frame headers forward
// to a frame it has not indexed yet, without decoding them.
//
// The output keeps the first frame's rate and channels for the whole stream: where a joined
// stream changes format, libmpg123 converts the rest to it (its own resampler and channel mix),
// so the decoded frames stay in one format. Such a stream decodes to another length than the
// scan finds (the scan counts every frame at the first frame's size); only decoding it to its
// end tells the real one.
class Mp3Decoder : public Decoder {
public:
    using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

    // Where lengthFrames() came from.
    enum class LengthFrom { Scan, Tag, Caller };

    struct Options {
        // Scans even when the tag holds the length.
        bool alwaysScan = false;
        // The exact length from an earlier open of the same data (a clip's playback), or 0.
        // Used for a stream without any tag, whose decoding a scan would not change; a stream
        // whose tag does not match its data is scanned again, since the scan changes where
        // libmpg123 trims it.
        std::uint64_t knownFrames = 0;
        // The length a playback found decoding the stream to its real end, or 0. Where that is
        // longer than the scan's (a stream that changes format), seeks may go that far.
        std::uint64_t playedFrames = 0;
    };

    static std::unique_ptr<Mp3Decoder> openFile(const std::string& path, std::string& error);
    static std::unique_ptr<Mp3Decoder> openFile(const std::string& path, std::string& error, const Options& options);
    // Reads `file` through a cursor of its own: any number of decoders may share one file.
    static std::unique_ptr<Mp3Decoder> openFile(std::shared_ptr<const OpenFile> file, std::string& error,
                                                const Options& options);
    static std::unique_ptr<Mp3Decoder> openMemory(Bytes bytes, std::string& error);
    static std::unique_ptr<Mp3Decoder> openMemory(Bytes bytes, std::string& error, const Options& options);

    ~Mp3Decoder() override;
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    int channels() const override { return channels_; }
    int sampleRate() const override { return sampleRate_; }
    std::uint64_t lengthFrames() const override { return frames_; }
    LengthFrom lengthFrom() const { return lengthFrom_; }
    std::size_t read(float* interleaved, std::size_t frames) override;
    bool seek(std::uint64_t frame) override;

    struct MemoryCursor {
        Bytes bytes;
        std::int64_t position = 0;
    };

    // Defined in the source: what the stream's first bytes say about its tag.
    struct Head;

private:
    Mp3Decoder() = default;
    bool create(std::string& error);
    bool finishOpen(const Head& head, const Options& options, std::string& error);
    // Whether libmpg123's output is still the format the decoder reports.
    bool sameFormat() const;

    mpg123_handle_struct* handle_ = nullptr;
    std::unique_ptr<MemoryCursor> cursor_;
    std::unique_ptr<OpenFile::Cursor> fileCursor_;
    int channels_ = 0;
    int sampleRate_ = 0;
    std::uint64_t frames_ = 0;
    std::uint64_t seekLimit_ = 0;
    LengthFrom lengthFrom_ = LengthFrom::Scan;
};

}  // namespace audio
