#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace audio {

class Mixer;

enum class Window { Rectangular, Triangle, Hamming, Hann, Blackman, BlackmanHarris };
// How a bin's magnitude is read out: Linear is the amplitude of a sine on it (full scale 1);
// Root is its square root, which keeps full scale at 1 and silence at 0 but lifts the quiet
// partials of a mix, so that music at ordinary loudness shows as more than a flicker.
enum class Magnitude { Linear, Root };

// The spectrum of what the mixer just played: magnitudes of one channel, scaled so that a
// full-scale sine reads about 1 at its bin. Reads the mixer's tap; call it from one thread.
class OutputSpectrum {
public:
    static constexpr int kMinSamples = 64;
    static constexpr int kMaxSamples = 8192;

    // EveryRead takes in what the tap holds on every read; OncePerRender at most once per
    // render turn of the mixer, so that several reads in one frame see the same samples.
    enum class Drain { EveryRead, OncePerRender };

    explicit OutputSpectrum(Mixer& mixer, int channel = 0, Drain drain = Drain::EveryRead);
    ~OutputSpectrum();
    OutputSpectrum(const OutputSpectrum&) = delete;
    OutputSpectrum& operator=(const OutputSpectrum&) = delete;

    // Fills `out` with `numberOfSamples` bins (a power of two, 64..8192) from the last
    // 2 x numberOfSamples samples. False, with a warning, for a bad count.
    // Allocates only on the first read of a given count and window.
    bool getSpectrum(float* out, int numberOfSamples, Window kind);
    // The same for another channel (clamped to the mixer's), read out on `magnitude`.
    bool getSpectrum(float* out, int numberOfSamples, Window kind, int channel, Magnitude magnitude = Magnitude::Linear);

private:
    struct Plan;

    void drain();
    Plan& plan(int fftSize, Window kind);

    Mixer& mixer_;
    int channel_;
    Drain drainMode_;
    std::uint64_t drainedPass_ = ~std::uint64_t{0};
    std::vector<float> drainBuffer_;
    // Per channel, the last kMaxSamples x 2 samples, circular; channel c starts at c x kHistory.
    std::vector<float> history_;
    std::size_t written_ = 0;  // frames ever written into history_
    std::map<std::pair<int, Window>, std::unique_ptr<Plan>> plans_;
};

}  // namespace audio
