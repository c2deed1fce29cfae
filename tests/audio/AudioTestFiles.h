#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace audio_test {

// Real encoded audio for the tests, written to a scratch folder per test binary.
class AudioTestFiles {
public:
    // A sine of `amplitude` at `hz`, interleaved; channel c is phase-shifted by c quarter turns
    // so that a swapped or dropped channel shows.
    static std::vector<float> sine(int channels, int rate, std::size_t frames, double hz, double amplitude);
    static std::string scratchPath(const std::string& fileName);
    // libsndfile format code (SF_FORMAT_*); false when this libsndfile cannot write it. MP3 is
    // SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III (encoded through LAME, with an Info tag).
    static bool write(const std::string& path, int format, int channels, int rate, const std::vector<float>& samples);

    // One part of a joined MP3: a sine of `hz` at amplitude 0.3.
    struct Mp3Part {
        int channels;
        int rate;
        double seconds;
        double hz;
    };
    // MP3s encoded one by one and joined end to end, each with its own tag, rate and channels: a
    // stream that changes format where a part ends, whose frame scan gets its length wrong. False
    // without an MP3 encoder.
    static bool joinedMp3(const std::string& path, const std::vector<Mp3Part>& parts);
    static std::vector<std::uint8_t> readBytes(const std::string& path);
    static void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
    // 16-bit PCM WAV with a RIFF header written by hand (no library in the writing path).
    static std::vector<std::uint8_t> handMadeWav16(int channels, int rate, const std::vector<float>& samples);

    // An ID3v2.4 tag written byte by byte: TIT2 and TPE1 in UTF-8 when not empty, then one APIC
    // frame per picture (mime type, ID3 picture type, data). Prepend it to an MP3.
    struct Picture {
        std::string mime;
        int type;  // 3: front cover
        std::vector<std::uint8_t> data;
    };
    static std::vector<std::uint8_t> id3v2Tag(const std::string& title, const std::string& artist,
                                              const std::vector<Picture>& pictures = {});
    // A short MP3 (LAME through libsndfile) with `tag` in front; false without an MP3 encoder.
    static bool taggedMp3(const std::string& path, const std::vector<std::uint8_t>& tag);
};

}  // namespace audio_test
