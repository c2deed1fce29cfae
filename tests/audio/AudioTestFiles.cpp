/*
 * Makes the audio the tests decode: sines computed as interleaved floats, encoded through
 * libsndfile or laid out byte by byte as a WAV. The MP3 helpers build on the plain writer: one
 * encodes several parts and joins their bytes, the other encodes a short tone and puts a tag in
 * front. The functions are static and share nothing but a scratch folder, made on first use and
 * kept for the process. A format that can't be encoded gives false, which lets a test skip.
 */
#include "AudioTestFiles.h"
#include "tests/support/TempFolder.h"

#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>

#include <unistd.h>

namespace audio_test {

std::vector<float> AudioTestFiles::sine(int channels, int rate, std::size_t frames, double hz, double amplitude) {
    std::vector<float> out(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            // At frame 0 channel 0 is at zero while channel 1, a quarter turn ahead, is at full
            // amplitude.
            const double phase = 2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate + c * std::numbers::pi / 2;
            out[i * channels + c] = static_cast<float>(amplitude * std::sin(phase));
        }
    }
    return out;
}

std::string AudioTestFiles::scratchPath(const std::string& fileName) {
    // One folder per process: ctest runs the cases side by side, and two cases writing the same
    // file name would read each other's half-written files.
    static const testing_support::TempFolder run;
    // Only builds the path. The same name gives the same path on each call, so a test can reopen a
    // file that a helper wrote.
    return (run / fileName).string();
}

bool AudioTestFiles::write(const std::string& path, int format, int channels, int rate,
                           const std::vector<float>& samples) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = format;
    // Refuses an invalid mix of format, channels and rate before a file is created.
    if (!sf_format_check(&info)) return false;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    // libsndfile counts frames here, not samples: 10000 stereo samples are 5000 frames. Channels
    // must not be zero.
    const auto frames = static_cast<sf_count_t>(samples.size() / channels);
    const bool ok = sf_writef_float(f, samples.data(), frames) == frames;
    // Closing finishes the file, and callers read it back as soon as this returns.
    sf_close(f);
    return ok;
}

bool AudioTestFiles::joinedMp3(const std::string& path, const std::vector<Mp3Part>& parts) {
    std::vector<std::uint8_t> joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Mp3Part& p = parts[i];
        const std::string partPath = path + ".part" + std::to_string(i);
        // Rounds, so that a product just below a whole number doesn't lose a frame; 0.6 s at 44100
        // Hz is 26460 frames.
        const auto frames = static_cast<std::size_t>(std::llround(p.seconds * p.rate));
        if (!write(partPath, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, p.channels, p.rate,
                   sine(p.channels, p.rate, frames, p.hz, 0.3))) {
            return false;
        }
        const auto bytes = readBytes(partPath);
        joined.insert(joined.end(), bytes.begin(), bytes.end());
        std::filesystem::remove(partPath);
    }
    writeBytes(path, joined);
    // With no parts this leaves an empty file and returns false.
    return !joined.empty();
}

// A file that can't be opened gives an empty vector, not an error.
std::vector<std::uint8_t> AudioTestFiles::readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void AudioTestFiles::writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // Opening truncates, so an existing file is replaced.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> AudioTestFiles::handMadeWav16(int channels, int rate, const std::vector<float>& samples) {
    std::vector<std::uint8_t> b;
    // Shifting the bytes out low end first gives little-endian fields whatever the host's byte
    // order.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
    };
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    tag("RIFF");
    // The RIFF size leaves out its own first 8 bytes: the 44-byte header less 8, plus the data.
    // 100 stereo frames give 36 + 400 = 436.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(rate));
    // Bytes per second, then bytes per frame: 88200 and 4 for stereo at 22050 Hz.
    u32(static_cast<std::uint32_t>(rate * channels * 2));
    u16(static_cast<std::uint16_t>(channels * 2));
    u16(16);
    tag("data");
    u32(dataBytes);
    // Samples must lie within -1..1, or they don't fit 16 bits. Going through the signed type
    // keeps the two's complement pattern: -0.5 becomes -16384, stored as 0xC000.
    for (float s : samples) u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(s * 32767.0f))));
    return b;
}

std::vector<std::uint8_t> AudioTestFiles::id3v2Tag(const std::string& title, const std::string& artist,
                                                   const std::vector<Picture>& pictures) {
    // ID3v2.4 sizes are "synchsafe": 7 bits a byte, high byte first.
    auto synchsafe = [](std::vector<std::uint8_t>& b, std::size_t v) {
        // 1000 comes out as 0, 0, 7, 104, since 7 * 128 + 104 = 1000. Four such bytes hold 28
        // bits.
        for (int shift = 21; shift >= 0; shift -= 7) b.push_back(static_cast<std::uint8_t>((v >> shift) & 0x7F));
    };
    std::vector<std::uint8_t> frames;
    auto frame = [&](const char* id, const std::vector<std::uint8_t>& body) {
        frames.insert(frames.end(), id, id + 4);
        // The size counts the body alone, without the ten header bytes.
        synchsafe(frames, body.size());
        frames.push_back(0);
        frames.push_back(0);
        frames.insert(frames.end(), body.begin(), body.end());
    };
    auto textFrame = [&](const char* id, const std::string& text) {
        if (text.empty()) return;
        std::vector<std::uint8_t> body{3};  // UTF-8
        body.insert(body.end(), text.begin(), text.end());
        frame(id, body);
    };
    textFrame("TIT2", title);
    textFrame("TPE1", artist);
    for (const Picture& p : pictures) {
        std::vector<std::uint8_t> body{0};  // Latin-1 description
        body.insert(body.end(), p.mime.begin(), p.mime.end());
        body.push_back(0);
        body.push_back(static_cast<std::uint8_t>(p.type));
        body.push_back(0);  // empty description
        body.insert(body.end(), p.data.begin(), p.data.end());
        frame("APIC", body);
    }
    std::vector<std::uint8_t> tag{'I', 'D', '3', 4, 0, 0};
    // Likewise the tag's size leaves out its own ten-byte header.
    synchsafe(tag, frames.size());
    tag.insert(tag.end(), frames.begin(), frames.end());
    return tag;
}

bool AudioTestFiles::taggedMp3(const std::string& path, const std::vector<std::uint8_t>& tag) {
    const int rate = 22050;
    if (!write(path, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, rate, sine(1, rate, rate / 2, 440.0, 0.3)))
        return false;
    std::vector<std::uint8_t> bytes = tag;
    // The audio must be read before the write below, which truncates the same file.
    const std::vector<std::uint8_t> audio = readBytes(path);
    bytes.insert(bytes.end(), audio.begin(), audio.end());
    writeBytes(path, bytes);
    return !audio.empty();
}

}  // namespace audio_test
