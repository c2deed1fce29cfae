#include "platform/audio/OutputSpectrum.h"

#include "platform/audio/Mixer.h"
#include "platform/core/Log.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <string>

namespace audio {

struct OutputSpectrum::Plan {
    kiss_fftr_cfg cfg = nullptr;
    std::vector<float> window;
    float gain = 0.0f;  // turns a bin's magnitude into the amplitude of a sine on it
    std::vector<float> input;
    std::vector<kiss_fft_cpx> output;
    ~Plan() { kiss_fftr_free(cfg); }
};

namespace {

float windowValue(Window kind, int i, int size) {
    const double x = 2.0 * std::numbers::pi * i / (size - 1);
    switch (kind) {
    case Window::Rectangular: return 1.0f;
    case Window::Triangle: return static_cast<float>(1.0 - std::fabs((i - (size - 1) / 2.0) / (size / 2.0)));
    case Window::Hamming: return static_cast<float>(0.54 - 0.46 * std::cos(x));
    case Window::Hann: return static_cast<float>(0.5 - 0.5 * std::cos(x));
    case Window::Blackman: return static_cast<float>(0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2 * x));
    case Window::BlackmanHarris:
        return static_cast<float>(0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) -
                                  0.01168 * std::cos(3 * x));
    }
    return 1.0f;
}

constexpr std::size_t kHistory = static_cast<std::size_t>(OutputSpectrum::kMaxSamples) * 2;
// Counts are powers of two from 64, so the plain loops below run in whole blocks of this many,
// which the compiler turns into vector code without a scalar tail.
constexpr std::size_t kBlock = 16;

void multiply(float* __restrict out, const float* __restrict a, const float* __restrict b, std::size_t n) {
    for (std::size_t k = 0; k < n; k += kBlock)
        for (std::size_t j = 0; j < kBlock; ++j) out[k + j] = a[k + j] * b[k + j];
}

// Amplitudes from the transform's bins: one square root each, no complex abs or hypot.
void amplitudes(float* __restrict out, const kiss_fft_cpx* __restrict bins, float gain, std::size_t n) {
    for (std::size_t k = 0; k < n; k += kBlock) {
        for (std::size_t j = 0; j < kBlock; ++j) {
            const kiss_fft_cpx& c = bins[k + j];
            out[k + j] = gain * std::sqrt(c.r * c.r + c.i * c.i);
        }
    }
    // The zero-frequency bin has no mirror image, so it takes half the gain (exactly, as
    // halving is).
    out[0] *= 0.5f;
}

void roots(float* __restrict out, const float* __restrict in, std::size_t n) {
    for (std::size_t k = 0; k < n; k += kBlock)
        for (std::size_t j = 0; j < kBlock; ++j) out[k + j] = std::sqrt(in[k + j]);
}

// Whether every sample is zero, of either sign; in blocks, so it runs as vector code.
bool allZero(const float* in, std::size_t n) {
    std::uint32_t bits = 0;
    std::size_t i = 0;
    for (; i + kBlock <= n; i += kBlock)
        for (std::size_t j = 0; j < kBlock; ++j) bits |= std::bit_cast<std::uint32_t>(in[i + j]) & 0x7fffffffu;
    for (; i < n; ++i) bits |= std::bit_cast<std::uint32_t>(in[i]) & 0x7fffffffu;
    return bits == 0;
}

}  // namespace

OutputSpectrum::OutputSpectrum(Mixer& mixer, int channel, Drain drain)
    : mixer_(mixer),
      channel_(std::clamp(channel, 0, mixer.channels() - 1)),
      drainMode_(drain),
      drainBuffer_(4096 * static_cast<std::size_t>(mixer.channels())),
      history_(2 * kHistory * static_cast<std::size_t>(mixer.channels()), 0.0f),
      lastSound_(static_cast<std::size_t>(mixer.channels()), 0) {}

OutputSpectrum::~OutputSpectrum() = default;

void OutputSpectrum::drain() {
    if (drainMode_ == Drain::OncePerRender) {
        if (drainedPass_ == mixer_.renderPasses()) return;
        drainedPass_ = mixer_.renderPasses();
    }
    const auto ch = static_cast<std::size_t>(mixer_.channels());
    const std::size_t chunk = drainBuffer_.size() - drainBuffer_.size() % ch;
    for (;;) {
        const std::size_t got = mixer_.tap().pop(drainBuffer_.data(), chunk);
        const std::size_t frames = got / ch;
        const bool quiet = allZero(drainBuffer_.data(), frames * ch);
        for (std::size_t c = 0; c < ch; ++c) {
            // Zeros over a ring of zeros change nothing: steady silence costs only the check.
            if (quiet && silent(c, kHistory)) continue;
            float* history = history_.data() + c * 2 * kHistory;
            const float* in = drainBuffer_.data() + c;
            // In runs up to the ring's end, so the inner loop has no wrap to test.
            for (std::size_t f = 0; f < frames;) {
                const std::size_t at = (written_ + f) % kHistory;
                const std::size_t run = std::min(frames - f, kHistory - at);
                for (std::size_t j = 0; j < run; ++j) {
                    const float sample = in[(f + j) * ch];
                    history[at + j] = sample;
                    history[at + j + kHistory] = sample;
                }
                f += run;
            }
            if (quiet) continue;
            // From the end: music stops this at once.
            for (std::size_t f = frames; f > 0; --f) {
                if (in[(f - 1) * ch] != 0.0f) {
                    lastSound_[c] = written_ + f;
                    break;
                }
            }
        }
        written_ += frames;
        if (got < chunk) break;
    }
}

OutputSpectrum::Plan& OutputSpectrum::plan(int fftSize, Window kind) {
    auto& slot = plans_[{fftSize, kind}];
    if (!slot) {
        slot = std::make_unique<Plan>();
        slot->cfg = kiss_fftr_alloc(fftSize, 0, nullptr, nullptr);
        slot->window.resize(static_cast<std::size_t>(fftSize));
        double sum = 0.0;
        for (int i = 0; i < fftSize; ++i) {
            slot->window[static_cast<std::size_t>(i)] = windowValue(kind, i, fftSize);
            sum += slot->window[static_cast<std::size_t>(i)];
        }
        // A sine of amplitude A puts A x sum(window) / 2 into its bin.
        slot->gain = static_cast<float>(2.0 / sum);
        slot->input.resize(static_cast<std::size_t>(fftSize));
        slot->output.resize(static_cast<std::size_t>(fftSize) / 2 + 1);
    }
    return *slot;
}

bool OutputSpectrum::silent(std::size_t channel, std::size_t frames) const {
    const std::size_t last = lastSound_[channel];
    return last == 0 || last + frames <= written_;
}

// `history` is the channel's doubled ring; the last p.window.size() frames, oldest first.
// Before enough has been played, the missing start reads as silence: the ring starts zeroed.
void OutputSpectrum::transform(Plan& p, const float* history, float* linear) {
    const std::size_t size = p.window.size();
    const float* newest = history + written_ % kHistory + kHistory;
    multiply(p.input.data(), newest - size, p.window.data(), size);
    kiss_fftr(p.cfg, p.input.data(), p.output.data());
    ++computations_;
    amplitudes(linear, p.output.data(), p.gain, size / 2);
}

bool OutputSpectrum::getSpectrum(float* out, int numberOfSamples, Window kind) {
    return getSpectrum(out, numberOfSamples, kind, channel_);
}

bool OutputSpectrum::getSpectrum(float* out, int numberOfSamples, Window kind, int channel, Magnitude magnitude) {
    const bool powerOfTwo = numberOfSamples > 0 && (numberOfSamples & (numberOfSamples - 1)) == 0;
    if (!out || !powerOfTwo || numberOfSamples < kMinSamples || numberOfSamples > kMaxSamples) {
        core::Log::warning("AUDIO", "getSpectrum: the sample count must be a power of two from 64 to 8192, not " +
                                        std::to_string(numberOfSamples));
        return false;
    }
    drain();
    const auto count = static_cast<std::size_t>(numberOfSamples);
    const auto c = static_cast<std::size_t>(std::clamp(channel, 0, mixer_.channels() - 1));
    Result& r = results_[{{numberOfSamples, kind}, static_cast<int>(c)}];
    if (r.linearAt != written_) {
        r.linear.resize(count);
        if (silent(c, 2 * count)) {
            std::fill(r.linear.begin(), r.linear.end(), 0.0f);
        } else {
            transform(plan(numberOfSamples * 2, kind), history_.data() + c * 2 * kHistory, r.linear.data());
        }
        r.linearAt = written_;
    }
    const std::vector<float>* readout = &r.linear;
    if (magnitude == Magnitude::Root) {
        if (r.rootAt != written_) {
            r.root.resize(count);
            roots(r.root.data(), r.linear.data(), count);
            r.rootAt = written_;
        }
        readout = &r.root;
    }
    std::copy(readout->begin(), readout->end(), out);
    return true;
}

}  // namespace audio
