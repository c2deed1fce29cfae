/*
 * Synthesises a short sound sample by sample and wraps it in a WAV header, all in one byte vector.
 * The clip getter hands those bytes to the audio library on its first call and returns the same
 * shared clip afterwards.
 */
#include "scenes/ChimeClip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Low byte first, as WAV requires, whatever the byte order of the machine.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>((v >> shift) & 0xff));
}

void putTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

std::vector<std::uint8_t> ChimeClip::wavBytes() {
    const auto frames = static_cast<std::uint32_t>(kSeconds * kRate);
    const std::uint32_t dataBytes = frames * 2;
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The size field counts what follows it: the 36 remaining header bytes plus the samples.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, kRate);
    put32(out, kRate * 2);
    put16(out, 2);
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataBytes);

    constexpr double tau = 2.0 * std::numbers::pi;
    // The phase is summed step by step because the pitch moves. Taking sin(tau * f(t) * t) instead
    // would make the glide rise twice as fast, at 2800 Hz per second rather than 1400.
    double sweepPhase = 0.0;
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // A quick fade-in keeps the first sample from clicking.
        const double attack = std::min(1.0, t / 0.006);
        const double bell = 0.42 * std::sin(tau * 880.0 * t) * std::exp(-4.5 * t) +
                            0.22 * std::sin(tau * 1320.0 * t) * std::exp(-6.5 * t) +
                            0.1 * std::sin(tau * 1760.0 * t) * std::exp(-9.0 * t);
        // The whoosh under it: a sine gliding up from 200 Hz, gone within a third of a second.
        sweepPhase += tau * (200.0 + 1400.0 * t) / kRate;
        const double sweep = 0.16 * std::sin(sweepPhase) * std::exp(-9.0 * t);
        const double v = std::clamp(attack * (bell + sweep), -1.0, 1.0);
        // Full scale is 32000, inside the 16-bit limit of 32767. The cast to unsigned keeps the
        // bit pattern of negative samples.
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32000.0))));
    }
    return out;
}

std::shared_ptr<audio::AudioClip> ChimeClip::get() {
    static const std::shared_ptr<audio::AudioClip> clip = audio::AudioClip::fromBytes(
        "Chime", std::make_shared<const std::vector<std::uint8_t>>(wavBytes()), audio::AudioClip::Format::Wav);
    return clip;
}
