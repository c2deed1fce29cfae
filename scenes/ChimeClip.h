#pragma once

#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <memory>
#include <vector>

// The start-up chime: two bell partials over a soft rising sweep, written as a 16-bit mono
// WAV in memory, so the game ships no sound file for it.
class ChimeClip {
public:
    static constexpr int kRate = 22050;
    static constexpr float kSeconds = 0.9f;

    // The WAV file's bytes.
    static std::vector<std::uint8_t> wavBytes();
    // The clip, made once per run.
    static std::shared_ptr<audio::AudioClip> get();
};
