/*
 * Loads a whole sound file into memory as floats through libsndfile and works out its peak and its
 * mono mix.
 */
#include "RecordedWav.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace program_test {

RecordedWav RecordedWav::read(const std::filesystem::path& path) {
    RecordedWav w;
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return w;
    // libsndfile counts in frames, each with one sample per channel, so 100 stereo frames need 200
    // floats.
    w.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    const sf_count_t got = sf_readf_float(f, w.samples.data(), info.frames);
    sf_close(f);
    // Drops the zeros left at the end when fewer frames were read than the header promised.
    w.samples.resize(static_cast<std::size_t>(got * info.channels));
    w.rate = info.samplerate;
    w.channels = info.channels;
    w.frames = info.frames;
    return w;
}

float RecordedWav::peak() const {
    float p = 0.0f;
    for (float x : samples) p = std::max(p, std::fabs(x));
    return p;
}

std::vector<float> RecordedWav::mono() const {
    // A file that could not be read has 0 channels, which would divide by zero below.
    if (channels <= 0) return {};
    const auto ch = static_cast<std::size_t>(channels);
    std::vector<float> m(samples.size() / ch);
    for (std::size_t i = 0; i < m.size(); ++i) {
        float sum = 0.0f;
        for (std::size_t c = 0; c < ch; ++c) sum += samples[i * ch + c];
        m[i] = sum / static_cast<float>(ch);
    }
    return m;
}

}  // namespace program_test
