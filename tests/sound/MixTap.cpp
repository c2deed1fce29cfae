/*
 * Measures what a mixer plays, as loudness by draining its tap or as the strongest frequency
 * through an OutputSpectrum made on first use. The mixer is a system of the engine from
 * construction to destruction, so the engine must outlive this object.
 */
#include "tests/sound/MixTap.h"

#include "platform/audio/OutputSpectrum.h"
#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>

MixTap::MixTap(core::Engine& engine) : engine_(engine) { engine_.addSystem(mixer_); }

MixTap::~MixTap() { engine_.removeSystem(mixer_); }

float MixTap::rms() {
    drained_.resize(mixer_.tap().capacity());
    double sum = 0.0;
    std::size_t count = 0;
    for (std::size_t n; (n = mixer_.tap().pop(drained_.data(), drained_.size())) > 0;) {
        // The samples are interleaved stereo, so a step of two reads the left channel.
        for (std::size_t i = 0; i < n; i += 2) sum += static_cast<double>(drained_[i]) * drained_[i];
        count += n / 2;
    }
    return count ? static_cast<float>(std::sqrt(sum / static_cast<double>(count))) : 0.0f;
}

float MixTap::peakHz() {
    constexpr int kBins = 8192;
    if (!spectrum_) spectrum_ = std::make_unique<audio::OutputSpectrum>(mixer_);
    std::vector<float> bins(kBins);
    if (!spectrum_->getSpectrum(bins.data(), kBins, audio::Window::Hann)) return 0.0f;
    const auto peak = std::max_element(bins.begin(), bins.end()) - bins.begin();
    // One bin spans 24000 / 8192, about 2.93 Hz, so bin 100 gives about 293 Hz.
    return static_cast<float>(peak) * (kRate / 2.0f) / kBins;
}
