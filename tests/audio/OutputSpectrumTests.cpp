// The output spectrum read straight off the mixer's tap: its values against a direct DFT, and
// the work it skips (a kept result, a silent window).
#include "platform/audio/Mixer.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/OutputSpectrum.h"
#include "platform/core/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

namespace {

using audio::Magnitude;
using audio::Window;

constexpr int kRate = 48000;
constexpr double kTau = 2.0 * std::numbers::pi;
// Frames the spectrum keeps per channel: twice the largest count.
constexpr std::size_t kKept = 2 * audio::OutputSpectrum::kMaxSamples;

// Left: two tones off the bins under a saw-tooth swell, plus a little DC, so that the order of
// the samples shows in the spectrum. Right: a different tone, so the channels cannot be mixed up.
float sample(std::size_t frame, int channel) {
    const double t = static_cast<double>(frame) / kRate;
    if (channel == 1) return static_cast<float>(0.6 * std::sin(kTau * 5123.7 * t));
    const double swell = static_cast<double>(frame % 5000) / 5000.0;
    return static_cast<float>(0.05 + 0.5 * swell * std::sin(kTau * 1234.5 * t) +
                              0.3 * std::sin(kTau * 7001.0 * t + 0.4));
}

double windowAt(Window kind, std::size_t i, std::size_t size) {
    const double x = kTau * static_cast<double>(i) / static_cast<double>(size - 1);
    const double centre = (static_cast<double>(size) - 1.0) / 2.0;
    switch (kind) {
    case Window::Rectangular: return 1.0;
    case Window::Triangle:
        return 1.0 - std::fabs((static_cast<double>(i) - centre) / (static_cast<double>(size) / 2.0));
    case Window::Hamming: return 0.54 - 0.46 * std::cos(x);
    case Window::Hann: return 0.5 - 0.5 * std::cos(x);
    case Window::Blackman: return 0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2 * x);
    case Window::BlackmanHarris:
        return 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
    }
    return 1.0;
}

class OutputSpectrumTest : public ::testing::Test {
protected:
    audio::NullAudioDevice device{kRate, 2};
    audio::Mixer mixer{device};
    audio::OutputSpectrum spectrum{mixer, 0, audio::OutputSpectrum::Drain::EveryRead};
    // Every frame handed to the tap, per channel.
    std::vector<float> sent[2];

    void push(std::size_t frames, bool quiet = false) {
        std::vector<float> block;
        for (std::size_t f = 0; f < frames; ++f) {
            for (int c = 0; c < 2; ++c) {
                const float s = quiet ? 0.0f : sample(sent[c].size(), c);
                sent[c].push_back(s);
                block.push_back(s);
            }
        }
        // The tap holds a second and a half of stereo, more than any case here sends.
        ASSERT_EQ(mixer.tap().push(block.data(), block.size()), block.size());
    }

    // The amplitude of bin k over the last 2 x count frames sent on `channel`, the missing
    // start read as silence: gain 2 / sum(window), half that at DC.
    double reference(std::size_t count, Window kind, int channel, std::size_t k) const {
        const std::size_t size = 2 * count;
        const auto& x = sent[channel];
        double sum = 0.0;
        std::complex<double> bin = 0.0;
        for (std::size_t i = 0; i < size; ++i) {
            const double w = windowAt(kind, i, size);
            sum += w;
            const std::size_t back = size - i;
            const double s = back <= x.size() ? x[x.size() - back] : 0.0;
            bin += s * w * std::polar(1.0, -kTau * static_cast<double>(k * i) / static_cast<double>(size));
        }
        return std::abs(bin) * (k == 0 ? 1.0 : 2.0) / sum;
    }
};

struct ValueCase {
    const char* name;
    int count;
    Window window;
    int channel;
    Magnitude magnitude;
    std::size_t frames;  // sent before the read
};

class SpectrumValues : public OutputSpectrumTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(SpectrumValues, EveryBinMatchesADirectTransformOfTheLastSamples) {
    const ValueCase& c = GetParam();
    push(c.frames);
    std::vector<float> got(static_cast<std::size_t>(c.count), -1.0f);
    ASSERT_TRUE(spectrum.getSpectrum(got.data(), c.count, c.window, c.channel, c.magnitude));
    // Every bin for the small counts; above, a spread of them with DC, the top one and the
    // tones' own.
    std::vector<std::size_t> bins;
    const std::size_t step = c.count > 1024 ? 61 : 1;
    for (std::size_t k = 0; k < got.size(); k += step) bins.push_back(k);
    bins.push_back(got.size() - 1);
    for (double hz : {1234.5, 5123.7, 7001.0})
        bins.push_back(static_cast<std::size_t>(std::lround(hz * 2 * c.count / kRate)));
    double loudest = 0.0;
    for (std::size_t k : bins) {
        const double want = reference(got.size(), c.window, c.channel, k);
        loudest = std::max(loudest, want);
        // The root readout is checked through its square, which is the linear amplitude.
        const double read = c.magnitude == Magnitude::Root ? double(got[k]) * got[k] : got[k];
        ASSERT_GE(got[k], 0.0f) << k;
        ASSERT_NEAR(read, want, 2e-4) << "bin " << k;
    }
    // Something loud was in the window, so the comparison was not of zeros.
    EXPECT_GT(loudest, 0.1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpectrumValues,
    ::testing::Values(
        ValueCase{"hann_1024_partly_filled", 1024, Window::Hann, 0, Magnitude::Linear, 1500},
        ValueCase{"rectangular_64", 64, Window::Rectangular, 0, Magnitude::Linear, 3000},
        ValueCase{"triangle_256_right", 256, Window::Triangle, 1, Magnitude::Linear, 5000},
        ValueCase{"hamming_512_root", 512, Window::Hamming, 0, Magnitude::Root, 9000},
        ValueCase{"blackman_1024_after_the_ring_wraps", 1024, Window::Blackman, 0, Magnitude::Linear, kKept + 3217},
        ValueCase{"blackman_harris_4096_root_wrapped", 4096, Window::BlackmanHarris, 0, Magnitude::Root,
                  3 * kKept + 777},
        ValueCase{"blackman_harris_8192_full_ring", 8192, Window::BlackmanHarris, 0, Magnitude::Linear, 2 * kKept + 5},
        ValueCase{"hann_8192_right_partly_filled", 8192, Window::Hann, 1, Magnitude::Linear, 10000}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(OutputSpectrumTest, ReadsWithNothingNewShareOneTransform) {
    push(5000);
    std::vector<float> a(1024), b(1024, -1.0f), root(1024);
    ASSERT_TRUE(spectrum.getSpectrum(a.data(), 1024, Window::Hann, 0));
    const auto once = spectrum.computations();
    ASSERT_TRUE(spectrum.getSpectrum(b.data(), 1024, Window::Hann, 0));
    EXPECT_EQ(a, b);
    // The root readout of the same bins comes from the kept amplitudes.
    ASSERT_TRUE(spectrum.getSpectrum(root.data(), 1024, Window::Hann, 0, Magnitude::Root));
    EXPECT_EQ(spectrum.computations(), once);
    for (std::size_t k = 0; k < a.size(); ++k) ASSERT_EQ(root[k], std::sqrt(a[k])) << k;

    // Another count, window or channel is another transform, each once.
    struct Other {
        int count;
        Window window;
        int channel;
    };
    for (const Other& o :
         {Other{512, Window::Hann, 0}, Other{1024, Window::Hamming, 0}, Other{1024, Window::Hann, 1}}) {
        std::vector<float> bins(static_cast<std::size_t>(o.count));
        const auto before = spectrum.computations();
        ASSERT_TRUE(spectrum.getSpectrum(bins.data(), o.count, o.window, o.channel));
        ASSERT_TRUE(spectrum.getSpectrum(bins.data(), o.count, o.window, o.channel));
        EXPECT_EQ(spectrum.computations(), before + 1) << o.count << " " << o.channel;
    }
}

TEST_F(OutputSpectrumTest, NewOutputIsTransformedAgain) {
    push(5000);
    std::vector<float> a(1024), b(1024);
    ASSERT_TRUE(spectrum.getSpectrum(a.data(), 1024, Window::Hann, 0));
    const auto before = spectrum.computations();
    push(1);
    ASSERT_TRUE(spectrum.getSpectrum(b.data(), 1024, Window::Hann, 0));
    EXPECT_EQ(spectrum.computations(), before + 1);
    EXPECT_NE(a, b);
    EXPECT_NEAR(b[200], reference(1024, Window::Hann, 0, 200), 2e-4);
}

TEST_F(OutputSpectrumTest, SilenceReadsZerosWithoutATransform) {
    std::vector<float> bins(1024, -1.0f);
    // Nothing played yet, then only exact zeros.
    ASSERT_TRUE(spectrum.getSpectrum(bins.data(), 1024, Window::Hann, 0));
    EXPECT_EQ(bins, std::vector<float>(1024, 0.0f));
    push(3000, true);
    ASSERT_TRUE(spectrum.getSpectrum(bins.data(), 1024, Window::Hann, 0, Magnitude::Root));
    EXPECT_EQ(bins, std::vector<float>(1024, 0.0f));
    EXPECT_EQ(spectrum.computations(), 0u);

    // Sound, then zeros: while the last sound sample is inside the 2048-frame window the bins
    // are transformed (and not all zero); one zero more and the window is silent.
    push(100);
    push(2047, true);
    std::fill(bins.begin(), bins.end(), -1.0f);
    ASSERT_TRUE(spectrum.getSpectrum(bins.data(), 1024, Window::Rectangular, 0));
    EXPECT_EQ(spectrum.computations(), 1u);
    EXPECT_GT(*std::max_element(bins.begin(), bins.end()), 0.0f);
    EXPECT_NEAR(bins[3], reference(1024, Window::Rectangular, 0, 3), 1e-5);
    push(1, true);
    ASSERT_TRUE(spectrum.getSpectrum(bins.data(), 1024, Window::Rectangular, 0));
    EXPECT_EQ(bins, std::vector<float>(1024, 0.0f));
    EXPECT_EQ(spectrum.computations(), 1u);
    // A longer window still holds the sound.
    std::vector<float> wide(4096);
    ASSERT_TRUE(spectrum.getSpectrum(wide.data(), 4096, Window::Rectangular, 0));
    EXPECT_EQ(spectrum.computations(), 2u);
    EXPECT_GT(*std::max_element(wide.begin(), wide.end()), 0.0f);
}

TEST_F(OutputSpectrumTest, ZerosAfterSoundReplaceTheOldSamples) {
    // A full ring of sound taken in, then a drain of nothing but zeros: the widest window then
    // holds part of each, and must not see the sound the zeros wrote over.
    push(kKept + 100);
    std::vector<float> bins(8192);
    ASSERT_TRUE(spectrum.getSpectrum(bins.data(), 64, Window::Hann, 0));
    push(3000, true);
    ASSERT_TRUE(spectrum.getSpectrum(bins.data(), 8192, Window::Rectangular, 0));
    for (std::size_t k : {0u, 1u, 7u, 843u, 2000u, 8191u})
        EXPECT_NEAR(bins[k], reference(8192, Window::Rectangular, 0, k), 2e-4) << k;
}

TEST_F(OutputSpectrumTest, EachChannelIsSilentOnItsOwn) {
    // Sound on the left only.
    std::vector<float> block;
    for (std::size_t f = 0; f < 4000; ++f) {
        block.push_back(sample(f, 0));
        block.push_back(0.0f);
    }
    ASSERT_EQ(mixer.tap().push(block.data(), block.size()), block.size());
    std::vector<float> left(1024), right(1024, -1.0f);
    ASSERT_TRUE(spectrum.getSpectrum(right.data(), 1024, Window::Hann, 1));
    EXPECT_EQ(right, std::vector<float>(1024, 0.0f));
    EXPECT_EQ(spectrum.computations(), 0u);
    ASSERT_TRUE(spectrum.getSpectrum(left.data(), 1024, Window::Hann, 0));
    EXPECT_EQ(spectrum.computations(), 1u);
    EXPECT_GT(*std::max_element(left.begin(), left.end()), 0.05f);
}

TEST_F(OutputSpectrumTest, ABadCountLeavesTheKeptResultAlone) {
    core::LogCapture log;
    push(5000);
    std::vector<float> a(1024), b(1024);
    ASSERT_TRUE(spectrum.getSpectrum(a.data(), 1024, Window::Hann, 0));
    EXPECT_FALSE(spectrum.getSpectrum(b.data(), 1000, Window::Hann, 0));
    ASSERT_TRUE(spectrum.getSpectrum(b.data(), 1024, Window::Hann, 0));
    EXPECT_EQ(a, b);
    EXPECT_EQ(log.count(core::LogLevel::Warning), 1);
}

}  // namespace
