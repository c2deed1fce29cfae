#pragma once

#include "platform/audio/SpscRing.h"
#include "platform/audio/VoiceStream.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace audio {

class AudioClip;

// The playback of one clip, shared by three sides that never wait for one another:
//   main thread  (AudioSource): requests a start position under a new generation, play/pause,
//                gain; reads back the mixed position, the end and failures.
//   filler       (the decode thread, or the main thread for a device without its own thread):
//                decodes into fixed blocks and hands them over through a lock-free ring.
//   mixer        (the device's audio thread): mixes the blocks of the current generation,
//                drops stale ones, hands empty blocks back. Never blocks, allocates or frees.
// A seek or stop bumps the generation, so whatever was decoded for the old one is dropped
// unheard. Blocks are made on the first fill, so a voice that never plays stays small.
class Voice {
public:
    static constexpr std::size_t kBlockFrames = 1024;
    static constexpr std::size_t kMaxBlocks = 64;
    static constexpr std::uint32_t kGenerationMask = 0xFFFFFF;

    explicit Voice(std::shared_ptr<const AudioClip> clip);
    ~Voice();
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    // Main thread, before the voice is handed to a mixer and a filler.
    void configure(int outputRate, std::size_t aheadBlocks);
    int outputRate() const { return outputRate_.load(std::memory_order_relaxed); }

    // Main thread.
    // The clip's file, opened when play starts while it surely exists: every decoder of this
    // voice reads it from then on, even after the file is deleted. Held for the voice's life;
    // ignored once a file is held. Without one the decoders open the clip's path.
    void provideFile(std::shared_ptr<const OpenFile> file);
    bool hasFile() const { return file() != nullptr; }
    std::shared_ptr<const OpenFile> file() const;
    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    void request(std::uint32_t generation, std::uint64_t clipFrame);
    void setPlaying(bool playing) { playing_.store(playing, std::memory_order_relaxed); }
    void setGain(float gain) { gain_.store(gain, std::memory_order_relaxed); }
    // Output frames mixed under `generation`; 0 until the mix has reached it.
    std::uint64_t mixedFrames(std::uint32_t generation) const;
    bool ended(std::uint32_t generation) const;
    // The clip frame decoding has reached under `generation` (its start frame plus what has been
    // decoded since), 0 before the filler has started it. Once ended(generation), the real end
    // of the clip's audio.
    std::uint64_t decodedTo(std::uint32_t generation) const;
    bool failed(std::uint32_t generation) const;
    // Valid once failed() has been seen for the current generation.
    const std::string& error() const { return error_; }
    std::uint64_t underruns() const { return underruns_.load(std::memory_order_relaxed); }

    // Filler thread: decodes into every free block (or until the end of the clip).
    void fill();

    // Mixer thread. Drops stale blocks and, while playing, adds the next `frames` frames into
    // `out`. True when it ran dry before the clip's end after having started (an underrun).
    bool mixInto(float* out, std::size_t frames, int outputChannels);
    // Drops what was decoded for an old generation, so a filler can reuse the blocks now.
    void dropStale();

private:
    struct Block {
        std::uint32_t generation = 0;
        std::uint32_t frames = 0;
        bool end = false;
    };
    static constexpr std::uint32_t kNoGeneration = 0xFFFFFFFF;
    static constexpr int kNoBlock = -1;

    std::uint32_t currentGeneration() const;
    int takeFreeBlock();
    bool restart(std::uint32_t generation, std::uint64_t clipFrame);
    bool openStream(int rate, std::string& error);
    void release(int block);
    // Moves to the first block of `generation`; false when none is ready.
    bool reachCurrent(std::uint32_t generation);
    void addFrames(float* out, const float* in, std::size_t frames, std::size_t outputChannels, float gain) const;

    const std::shared_ptr<const AudioClip> clip_;
    const std::size_t channels_;

    // Main thread and filler, never the mixer: a lock is fine here.
    mutable std::mutex fileMutex_;
    std::shared_ptr<const OpenFile> file_;

    // Written by the main thread.
    std::atomic<std::uint64_t> request_{0};  // generation << 40 | start frame at the clip's rate
    std::atomic<bool> playing_{false};
    std::atomic<float> gain_{1.0f};
    std::atomic<int> outputRate_{0};
    std::atomic<std::size_t> aheadBlocks_{0};

    // Written by the mixer.
    std::atomic<std::uint64_t> mixed_{std::uint64_t{kGenerationMask} << 40};  // generation << 40 | frames
    std::atomic<std::uint32_t> ended_{kNoGeneration};
    std::atomic<std::uint64_t> underruns_{0};

    // Written by the filler; error_ before failed_ is released.
    std::atomic<std::uint32_t> failed_{kNoGeneration};
    // generation << 40 | clip frame; stored before the blocks it covers are handed over.
    std::atomic<std::uint64_t> decoded_{std::uint64_t{kGenerationMask} << 40};
    std::string error_;

    // Block indices: filled goes filler -> mixer, free goes mixer -> filler.
    SpscRing<std::uint16_t> filled_{kMaxBlocks};
    SpscRing<std::uint16_t> free_{kMaxBlocks};
    // Made by the filler before it hands over the first block; never resized after.
    std::vector<Block> blocks_;
    std::vector<float> samples_;

    // Filler only.
    VoiceStream stream_;
    std::uint32_t streamGeneration_ = kNoGeneration;
    bool streamDone_ = false;  // ended or failed for streamGeneration_
    std::size_t blocksMade_ = 0;

    // Mixer only.
    int current_ = kNoBlock;
    std::size_t offset_ = 0;
    std::uint32_t mixGeneration_ = kNoGeneration;
    std::uint64_t mixFrames_ = 0;
};

}  // namespace audio
