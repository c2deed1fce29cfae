/*
 * Reads an opened decoder to its end, then tries seeks around the length it reports, stopping
 * through fail() when a read returns too many frames or a seek past the end succeeds. All reads
 * share one buffer sized for a single chunk of interleaved channels.
 */
#include "tests/fuzz/DecoderWorkout.h"

#include "tests/fuzz/FuzzTargets.h"

#include <vector>

namespace fuzz {
namespace {

constexpr std::size_t kChunkFrames = 1000;

// Reads until the decoder comes up short; the frames read.
std::uint64_t readToEnd(audio::Decoder& decoder, std::vector<float>& buffer) {
    std::uint64_t total = 0;
    for (;;) {
        const std::size_t got = decoder.read(buffer.data(), kChunkFrames);
        if (got > kChunkFrames) fail("a decoder read more frames than asked for");
        total += got;
        if (got < kChunkFrames) return total;
    }
}

// A frame from the input's last bytes, so the fuzzer can aim seeks.
std::uint64_t frameFrom(const std::uint8_t* data, std::size_t size, std::uint64_t length) {
    std::uint64_t value = 0;
    // The last byte becomes the highest one: an input of 01 02 gives 0x0201 = 513, and with a
    // length of 99 the result is 513 % 100 = 13. The + 1 lets the end itself be picked and keeps a
    // length of 0 from dividing by zero.
    for (std::size_t i = 0; i < 4 && i < size; ++i) value = value << 8 | data[size - 1 - i];
    return value % (length + 1);
}

}  // namespace

void DecoderWorkout::run(audio::Decoder& decoder, const std::uint8_t* data, std::size_t size) {
    if (decoder.channels() <= 0 || decoder.sampleRate() <= 0) fail("an opened decoder has no channels or rate");
    std::vector<float> buffer(kChunkFrames * static_cast<std::size_t>(decoder.channels()));
    readToEnd(decoder, buffer);
    const std::uint64_t length = decoder.lengthFrames();
    if (decoder.seek(length + 1)) fail("a decoder seeked past its end");
    for (const std::uint64_t frame : {std::uint64_t{0}, length / 2, length, frameFrom(data, size, length)}) {
        // A refused seek is accepted here, even within the length; only what follows a successful
        // one is exercised.
        if (decoder.seek(frame)) decoder.read(buffer.data(), kChunkFrames);
    }
    if (decoder.seek(0)) readToEnd(decoder, buffer);
}

}  // namespace fuzz
