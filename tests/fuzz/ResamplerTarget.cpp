#include "tests/fuzz/FuzzTargets.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/VoiceStream.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace fuzz {
namespace {

constexpr std::size_t kHeader = 5;
constexpr std::size_t kChunkFrames = 777;

void put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A 16-bit PCM WAV of `pcm` (whole frames only).
std::vector<std::uint8_t> wav(int channels, int rate, const std::uint8_t* pcm, std::size_t bytes) {
    const std::size_t frameBytes = 2 * static_cast<std::size_t>(channels);
    bytes -= bytes % frameBytes;
    std::vector<std::uint8_t> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    put(out, static_cast<std::uint32_t>(36 + bytes), 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(out, 16, 4);
    put(out, 1, 2);
    put(out, static_cast<std::uint32_t>(channels), 2);
    put(out, static_cast<std::uint32_t>(rate), 4);
    put(out, static_cast<std::uint32_t>(rate * frameBytes), 4);
    put(out, static_cast<std::uint32_t>(frameBytes), 2);
    put(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put(out, static_cast<std::uint32_t>(bytes), 4);
    out.insert(out.end(), pcm, pcm + bytes);
    return out;
}

// Output frames until the stream comes up short; every sample a number.
std::uint64_t readToEnd(audio::VoiceStream& stream, std::vector<float>& buffer) {
    std::uint64_t total = 0;
    for (;;) {
        const std::size_t got = stream.read(buffer.data(), kChunkFrames);
        if (got > kChunkFrames) fail("the stream gave more frames than asked for");
        for (std::size_t i = 0; i < got * buffer.size() / kChunkFrames; ++i) {
            if (!std::isfinite(buffer[i])) fail("the resampled output holds a sample that is not a number");
        }
        total += got;
        if (got < kChunkFrames) return total;
    }
}

}  // namespace

// The first bytes pick the channels, the clip's rate and the output rate; the rest is the
// sound. Converted through the voice's stream as playback does, to the end, after a seek, and
// from the start again, which must give the same number of frames as the first time.
void resampler(const std::uint8_t* data, std::size_t size) {
    if (size < kHeader) return;
    const int channels = 1 + data[0] % 8;
    const int clipRate = 1 + 3 * (data[1] | data[2] << 8);
    const int outputRate = 1 + 3 * (data[3] | data[4] << 8);
    const auto bytes =
        std::make_shared<const std::vector<std::uint8_t>>(wav(channels, clipRate, data + kHeader, size - kHeader));
    std::string error;
    const auto clip = audio::AudioClip::fromBytes("fuzz.wav", bytes, audio::AudioClip::Format::Wav, &error);
    if (!clip) {
        if (error.empty()) fail("a refused clip gave no reason");
        return;
    }
    audio::VoiceStream stream;
    if (!stream.open(*clip, nullptr, outputRate, error)) {
        if (error.empty()) fail("a stream that did not open gave no reason");
        return;
    }
    std::vector<float> buffer(kChunkFrames * static_cast<std::size_t>(channels));
    const std::uint64_t first = readToEnd(stream, buffer);
    const std::uint64_t length = clip->lengthFrames();
    if (stream.seek(length / 2, error)) readToEnd(stream, buffer);
    if (!stream.seek(0, error)) fail("the stream cannot seek back to the start: " + error);
    if (readToEnd(stream, buffer) != first) fail("the stream gave another length the second time");
}

}  // namespace fuzz
