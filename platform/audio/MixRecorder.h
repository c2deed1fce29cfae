#pragma once

#include "platform/audio/SpscRing.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct sf_private_tag;

namespace audio {

// Writes the whole output mix, as the device plays it, to a float WAV file.
//
// The mixer hands every mixed block to capture() on the audio side, which only copies it into
// a lock-free ring (what does not fit is counted, never waited for); drain() writes the ring to
// the file on the main thread. The header is brought up to date about once a second of sound,
// so a run that ends early still leaves a readable file; the destructor writes the rest and
// finalises it.
class MixRecorder {
public:
    // About five seconds of stereo at 48 kHz: the main thread may stall that long.
    static constexpr std::size_t kRingSamples = 1u << 19;

    // The recorder writing to `path`, or null with `error` saying why the file cannot be made.
    static std::unique_ptr<MixRecorder> create(const std::filesystem::path& path, int sampleRate, int channels,
                                               std::string& error);
    ~MixRecorder();
    MixRecorder(const MixRecorder&) = delete;
    MixRecorder& operator=(const MixRecorder&) = delete;

    // Audio side: `samples` interleaved samples just mixed. Never blocks, allocates or frees.
    void capture(const float* samples, std::size_t count);
    // Main thread: writes what has been captured. A failed write is logged and ends the
    // recording; the first loss of captured samples is logged too, and the recording goes on.
    void drain();

    const std::filesystem::path& path() const { return path_; }
    int channels() const { return channels_; }
    std::uint64_t framesWritten() const { return framesWritten_; }
    std::uint64_t samplesDropped() const { return dropped_.load(std::memory_order_relaxed); }
    // A write failed; nothing more is written.
    bool failed() const { return failed_; }

private:
    MixRecorder(sf_private_tag* file, std::filesystem::path path, int sampleRate, int channels);

    sf_private_tag* file_;
    const std::filesystem::path path_;
    const int sampleRate_;
    const int channels_;
    SpscRing<float> ring_{kRingSamples};
    std::vector<float> chunk_;
    std::atomic<std::uint64_t> dropped_{0};

    // Main thread.
    std::uint64_t framesWritten_ = 0;
    std::uint64_t framesSinceSync_ = 0;
    bool failed_ = false;
    bool warnedDropped_ = false;
};

}  // namespace audio
