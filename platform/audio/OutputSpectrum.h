#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace audio {

class Mixer;

enum class Window { Rectangular, Triangle, Hamming, Hann, Blackman, BlackmanHarris };

// The spectrum of what the mixer just played: magnitudes of one channel, scaled so that a
// full-scale sine reads about 1 at its bin. Reads the mixer's tap; call it from one thread.
class OutputSpectrum {
public:
    static constexpr int kMinSamples = 64;
    static constexpr int kMaxSamples = 8192;

    explicit OutputSpectrum(Mixer& mixer, int channel = 0);
    ~OutputSpectrum();
    OutputSpectrum(const OutputSpectrum&) = delete;
    OutputSpectrum& operator=(const OutputSpectrum&) = delete;

    // Fills `out` with `numberOfSamples` bins (a power of two, 64..8192) from the last
    // 2 x numberOfSamples samples. False, with a warning, for a bad count.
    bool getSpectrum(float* out, int numberOfSamples, Window kind);

private:
    struct Plan;

    void drain();
    Plan& plan(int fftSize, Window kind);

    Mixer& mixer_;
    int channel_;
    std::vector<float> drainBuffer_;
    std::vector<float> history_;  // the channel's last kMaxSamples x 2 samples, circular
    std::size_t written_ = 0;     // samples ever written into history_
    std::map<std::pair<int, Window>, std::unique_ptr<Plan>> plans_;
};

}  // namespace audio
