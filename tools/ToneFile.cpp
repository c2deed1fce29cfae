// Writes a stereo sine tone as a WAV or MP3 file, chosen by the name's ending, for runs that
// need real tracks to import (tools/soak.sh):
//   kestrova_tone FILE SECONDS [HERTZ]
#include <sndfile.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr double kPi = 3.14159265358979323846;

// The whole text must be a number: "3x" fails because parsing stops before the end. from_chars
// also accepts "inf" and "nan", which the finite check refuses. Zero and negatives fail too.
bool toNumber(const char* text, double& out) {
    const std::string s(text);
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out) && out > 0;
}

// Only the text after the last dot counts, in either case, so "a.b.MP3" is an MP3. Zero means that
// the ending is not known.
int formatFor(const std::string& file) {
    const std::size_t dot = file.rfind('.');
    std::string ext = dot == std::string::npos ? "" : file.substr(dot + 1);
    // tolower is undefined for negative values, which a plain char may hold, hence the cast.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "wav") return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    if (ext == "mp3") return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    return 0;
}

}  // namespace

// Exit code 2 means bad arguments, 1 a file that could not be opened or written.
int main(int argc, char** argv) {
    double seconds = 0;
    double hertz = 440;
    if (argc < 3 || argc > 4 || !toNumber(argv[2], seconds) || (argc == 4 && !toNumber(argv[3], hertz))) {
        std::fprintf(stderr, "usage: %s FILE.wav|FILE.mp3 SECONDS [HERTZ]\n", argv[0]);
        return 2;
    }
    const std::string file = argv[1];
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = kChannels;
    info.format = formatFor(file);
    if (info.format == 0) {
        std::fprintf(stderr, "%s: %s does not end in .wav or .mp3\n", argv[0], file.c_str());
        return 2;
    }
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!out) {
        // No handle exists after a failed open, so the error is asked for with null.
        std::fprintf(stderr, "%s: cannot write %s: %s\n", argv[0], file.c_str(), sf_strerror(nullptr));
        return 1;
    }
    // The fraction is dropped: 0.5 s gives 22050 frames, or 44100 floats for two channels.
    const auto frames = static_cast<sf_count_t>(seconds * kRate);
    std::vector<float> samples(static_cast<std::size_t>(frames) * kChannels);
    for (sf_count_t i = 0; i < frames; ++i) {
        // The phase comes from the frame index and not from a running sum, so rounding does not
        // build up over long files.
        const auto v = static_cast<float>(0.3 * std::sin(2.0 * kPi * hertz * static_cast<double>(i) / kRate));
        for (int c = 0; c < kChannels; ++c) samples[static_cast<std::size_t>(i) * kChannels + c] = v;
    }
    // The count is in frames, not single samples. The file is closed even after a short write, and
    // closing can fail too, so both results are checked.
    const bool written = sf_writef_float(out, samples.data(), frames) == frames;
    const bool closed = sf_close(out) == 0;
    if (!written || !closed) {
        std::fprintf(stderr, "%s: writing %s failed\n", argv[0], file.c_str());
        return 1;
    }
    return 0;
}
