/*
 * Plays one clip by passing fixed-size blocks of decoded samples between a filler and a mixer. A
 * request packs a generation and a start frame into one atomic word. fill() notices a new
 * generation, moves its stream there, decodes into free blocks and pushes their indices through
 * filled_; mixInto() pops them, adds them to the output and returns them through free_. The
 * generation stamped on each block lets the mixer discard sound from before a seek. configure()
 * has to come before the first fill(), which fails the generation when the output rate is still 0.
 */
#include "platform/audio/Voice.h"

#include "platform/audio/AudioClip.h"

#include <algorithm>

namespace audio {
namespace {

constexpr std::uint64_t kFrameMask = (std::uint64_t{1} << 40) - 1;

// Both values share one 64-bit word, so a reader can never pair a new generation with an old
// frame. The generation keeps its low 24 bits: 0x1000005 is stored as 5, and the query methods
// mask their argument the same way before comparing.
std::uint64_t pack(std::uint32_t generation, std::uint64_t frames) {
    return std::uint64_t{generation & Voice::kGenerationMask} << 40 | (frames & kFrameMask);
}
std::uint32_t generationOf(std::uint64_t packed) { return static_cast<std::uint32_t>(packed >> 40); }
std::uint64_t framesOf(std::uint64_t packed) { return packed & kFrameMask; }

}  // namespace

// The clip must not be null. Counting at least one channel lets addFrames() divide by the count
// and subtract one from it.
Voice::Voice(std::shared_ptr<const AudioClip> clip)
    : clip_(std::move(clip)), channels_(static_cast<std::size_t>(std::max(clip_->channels(), 1))) {}

Voice::~Voice() = default;

void Voice::configure(int outputRate, std::size_t aheadBlocks) {
    outputRate_.store(outputRate, std::memory_order_relaxed);
    // The upper bound matches the capacity given to both index rings, so 100 becomes 64; 0 becomes
    // 2.
    aheadBlocks_.store(std::clamp<std::size_t>(aheadBlocks, 2, kMaxBlocks), std::memory_order_relaxed);
}

void Voice::provideFile(std::shared_ptr<const OpenFile> file) {
    std::lock_guard lock(fileMutex_);
    if (!file_) file_ = std::move(file);
}

std::shared_ptr<const OpenFile> Voice::file() const {
    std::lock_guard lock(fileMutex_);
    return file_;
}

void Voice::request(std::uint32_t generation, std::uint64_t clipFrame) {
    request_.store(pack(generation, clipFrame), std::memory_order_release);
}

std::uint32_t Voice::currentGeneration() const { return generationOf(request_.load(std::memory_order_acquire)); }

std::uint64_t Voice::mixedFrames(std::uint32_t generation) const {
    const std::uint64_t m = mixed_.load(std::memory_order_acquire);
    return generationOf(m) == (generation & kGenerationMask) ? framesOf(m) : 0;
}

bool Voice::ended(std::uint32_t generation) const {
    return ended_.load(std::memory_order_acquire) == (generation & kGenerationMask);
}

std::uint64_t Voice::decodedTo(std::uint32_t generation) const {
    const std::uint64_t d = decoded_.load(std::memory_order_acquire);
    return generationOf(d) == (generation & kGenerationMask) ? framesOf(d) : 0;
}

bool Voice::failed(std::uint32_t generation) const {
    return failed_.load(std::memory_order_acquire) == (generation & kGenerationMask);
}

// ---- filler ----

int Voice::takeFreeBlock() {
    // The first fill fixes the block count and the sample storage; a later configure() does not
    // change them.
    if (blocks_.empty()) {
        const std::size_t count = std::max<std::size_t>(aheadBlocks_.load(std::memory_order_relaxed), 2);
        blocks_.resize(count);
        samples_.assign(count * kBlockFrames * channels_, 0.0f);
    }
    // Unused blocks are handed out by counting, so free_ need not be primed. With 4 blocks the
    // first four calls give 0 to 3; after that only indices released by the mixer come back.
    if (blocksMade_ < blocks_.size()) return static_cast<int>(blocksMade_++);
    std::uint16_t index = 0;
    return free_.pop(&index, 1) == 1 ? index : kNoBlock;
}

bool Voice::restart(std::uint32_t generation, std::uint64_t clipFrame) {
    // Recorded before anything can fail, so fill() does not retry a failed start until another
    // generation is requested.
    streamGeneration_ = generation;
    streamDone_ = false;
    std::string error;
    const int rate = outputRate_.load(std::memory_order_relaxed);
    if (rate <= 0) {
        error = "no output rate";
    } else if ((stream_.isOpen() && stream_.outputRate() == rate) || openStream(rate, error)) {
        if (stream_.seek(clipFrame, error)) {
            decoded_.store(pack(generation, clipFrame), std::memory_order_release);
            return true;
        }
    }
    error_ = error;
    streamDone_ = true;
    failed_.store(generation, std::memory_order_release);
    return false;
}

bool Voice::openStream(int rate, std::string& error) { return stream_.open(*clip_, file(), rate, error); }

void Voice::fill() {
    const std::uint64_t req = request_.load(std::memory_order_acquire);
    const std::uint32_t generation = generationOf(req);
    if (generation != streamGeneration_ && !restart(generation, framesOf(req))) return;
    while (!streamDone_) {
        const int index = takeFreeBlock();
        if (index == kNoBlock) return;
        Block& block = blocks_[static_cast<std::size_t>(index)];
        // All blocks lie in one array: for stereo, block 3 starts at float 3 * 1024 * 2 = 6144.
        float* data = samples_.data() + static_cast<std::size_t>(index) * kBlockFrames * channels_;
        const std::size_t got = stream_.read(data, kBlockFrames);
        block.generation = generation;
        block.frames = static_cast<std::uint32_t>(got);
        // A short read marks the end. A clip that converts to exactly 2048 frames fills two whole
        // blocks and then sends an empty third one that carries only this flag.
        block.end = got < kBlockFrames;
        decoded_.store(pack(generation, stream_.position()), std::memory_order_release);
        const auto handed = static_cast<std::uint16_t>(index);
        filled_.push(&handed, 1);
        streamDone_ = block.end;
        // A seek came in: the next pass starts over at the new position.
        if (currentGeneration() != generation) return;
    }
}

// ---- mixer ----

void Voice::release(int block) {
    const auto index = static_cast<std::uint16_t>(block);
    free_.push(&index, 1);
}

// Stale blocks met on the way go straight back to the filler. A current block already being mixed
// stays in place with its offset_.
bool Voice::reachCurrent(std::uint32_t generation) {
    for (;;) {
        if (current_ == kNoBlock) {
            std::uint16_t index = 0;
            if (filled_.pop(&index, 1) == 0) return false;
            current_ = index;
            offset_ = 0;
        }
        if (blocks_[static_cast<std::size_t>(current_)].generation == generation) return true;
        release(current_);
        current_ = kNoBlock;
    }
}

void Voice::dropStale() { reachCurrent(currentGeneration()); }

void Voice::addFrames(float* out, const float* in, std::size_t frames, std::size_t outCh, float gain) const {
    const std::size_t ch = channels_;
    // Samples are added to what `out` already holds, so several voices can share one buffer. A
    // mono output gets the average of the clip's channels: 0.4 and 0.2 at gain 1 add 0.3.
    for (std::size_t i = 0; i < frames; ++i, in += ch, out += outCh) {
        if (outCh == 1) {
            float sum = 0.0f;
            for (std::size_t c = 0; c < ch; ++c) sum += in[c];
            out[0] += gain * sum / static_cast<float>(ch);
        } else {
            // Mono goes to every speaker; channels beyond the output's are dropped.
            for (std::size_t c = 0; c < outCh; ++c) out[c] += gain * in[std::min(c, ch - 1)];
        }
    }
}

bool Voice::mixInto(float* out, std::size_t frames, int outputChannels) {
    const std::uint32_t generation = currentGeneration();
    if (mixGeneration_ != generation) {
        mixGeneration_ = generation;
        mixFrames_ = 0;
    }
    // Runs before the playing check, so a paused voice still returns stale blocks and the filler
    // can decode the new position meanwhile.
    const bool ready = reachCurrent(generation);
    if (!playing_.load(std::memory_order_relaxed) || ended_.load(std::memory_order_relaxed) == generation) return false;
    const float gain = gain_.load(std::memory_order_relaxed);
    const auto outCh = static_cast<std::size_t>(outputChannels);
    std::size_t done = 0;
    bool end = false;
    if (ready) {
        while (done < frames) {
            if (current_ == kNoBlock && !reachCurrent(generation)) break;
            const Block& block = blocks_[static_cast<std::size_t>(current_)];
            const std::size_t n = std::min<std::size_t>(frames - done, block.frames - offset_);
            const float* in =
                samples_.data() + (static_cast<std::size_t>(current_) * kBlockFrames + offset_) * channels_;
            addFrames(out + done * outCh, in, n, outCh, gain);
            done += n;
            offset_ += n;
            if (offset_ < block.frames) continue;
            // Read before release(), because the filler may overwrite the block as soon as its
            // index is back in free_.
            end = block.end;
            release(current_);
            current_ = kNoBlock;
            if (end) break;
        }
    }
    // Taken before this call's frames are counted. A generation that has not produced a frame yet
    // is still waiting for its first block, which is not an underrun.
    const bool started = mixFrames_ > 0;
    mixFrames_ += done;
    if (done > 0) mixed_.store(pack(generation, mixFrames_), std::memory_order_release);
    if (end) {
        ended_.store(generation, std::memory_order_release);
        return false;
    }
    if (done < frames && (started || done > 0)) {
        // The mixer is the only writer, so a plain load and store is enough.
        underruns_.store(underruns_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        return true;
    }
    return false;
}

}  // namespace audio
