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
//
// Work is done only for new output: a read with nothing new since the last one of the same
// count, window and channel copies out the result kept from then (so every reader in a frame
// shares one transform, and the Root readout is taken from the Linear one), and a window that
// holds nothing but exact zeros reads zeros without a transform.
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
    // Allocates only on the first read of a given count, window and channel.
    bool getSpectrum(float* out, int numberOfSamples, Window kind);
    // The same for another channel (clamped to the mixer's), read out on `magnitude`.
    bool getSpectrum(float* out, int numberOfSamples, Window kind, int channel,
                     Magnitude magnitude = Magnitude::Linear);

    // Transforms run so far; reads served from a kept result or from silence do not count.
    std::uint64_t computations() const { return computations_; }

private:
    struct Plan;
    // The last readout of one count, window and channel, and the output it was made from.
    struct Result {
        std::vector<float> linear;
        std::vector<float> root;
        std::size_t linearAt = ~std::size_t{0};  // written_ when `linear` was made
        std::size_t rootAt = ~std::size_t{0};
    };
    using ResultKey = std::pair<std::pair<int, Window>, int>;

    void drain();
    Plan& plan(int fftSize, Window kind);
    bool silent(std::size_t channel, std::size_t frames) const;
    void transform(Plan& p, const float* history, float* linear);

    Mixer& mixer_;
    int channel_;
    Drain drainMode_;
    std::uint64_t drainedPass_ = ~std::uint64_t{0};
    std::vector<float> drainBuffer_;
    // Per channel, the last kMaxSamples x 2 samples, circular and written twice over (at i and
    // at i + kHistory), so that any window of them lies in one piece; channel c starts at
    // c x 2 x kHistory.
    std::vector<float> history_;
    std::size_t written_ = 0;  // frames ever written into history_
    // Per channel, 1 + the frame number of its last sample that was not zero; 0 for none yet.
    std::vector<std::size_t> lastSound_;
    std::uint64_t computations_ = 0;
    std::map<std::pair<int, Window>, std::unique_ptr<Plan>> plans_;
    std::map<ResultKey, Result> results_;
};

}  // namespace audio
