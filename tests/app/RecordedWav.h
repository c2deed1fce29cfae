#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace program_test {

// A WAV file a run recorded, read whole: its format and its interleaved samples. Empty (rate 0)
// when the file cannot be read.
struct RecordedWav {
    int rate = 0;
    int channels = 0;
    std::int64_t frames = 0;
    std::vector<float> samples;

    static RecordedWav read(const std::filesystem::path& path);
    // The largest magnitude of any sample.
    float peak() const;
    // The channels averaged, frame by frame.
    std::vector<float> mono() const;
};

}  // namespace program_test
