#include "platform/audio/OutputSpectrum.h"

#include "platform/audio/Mixer.h"
#include "platform/core/Log.h"

#include <kiss_fftr.h>

#include <algorithm>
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

}  // namespace

OutputSpectrum::OutputSpectrum(Mixer& mixer, int channel, Drain drain)
    : mixer_(mixer), channel_(std::clamp(channel, 0, mixer.channels() - 1)), drainMode_(drain),
      drainBuffer_(4096 * static_cast<std::size_t>(mixer.channels())),
      history_(kHistory * static_cast<std::size_t>(mixer.channels()), 0.0f) {}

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
        for (std::size_t i = 0; i + ch <= got; i += ch) {
            const std::size_t at = written_++ % kHistory;
            for (std::size_t c = 0; c < ch; ++c) history_[c * kHistory + at] = drainBuffer_[i + c];
        }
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
    const int fftSize = numberOfSamples * 2;
    Plan& p = plan(fftSize, kind);
    const auto size = static_cast<std::size_t>(fftSize);
    const float* history = history_.data() + static_cast<std::size_t>(std::clamp(channel, 0, mixer_.channels() - 1)) * kHistory;
    // Oldest first; before enough has been played, the missing start reads as silence.
    for (std::size_t i = 0; i < size; ++i) {
        const std::size_t back = size - i;
        const float sample = back <= written_ ? history[(written_ - back) % kHistory] : 0.0f;
        p.input[i] = sample * p.window[i];
    }
    kiss_fftr(p.cfg, p.input.data(), p.output.data());
    for (int k = 0; k < numberOfSamples; ++k) {
        const kiss_fft_cpx& c = p.output[static_cast<std::size_t>(k)];
        // The zero-frequency bin has no mirror image, so it takes half the gain.
        const float gain = k == 0 ? p.gain / 2 : p.gain;
        out[k] = gain * std::sqrt(c.r * c.r + c.i * c.i);
    }
    if (magnitude == Magnitude::Root)
        for (int k = 0; k < numberOfSamples; ++k) out[k] = std::sqrt(out[k]);
    return true;
}

}  // namespace audio
