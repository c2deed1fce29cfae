#pragma once

#include "platform/audio/Decoder.h"

#include <cstddef>
#include <cstdint>

namespace fuzz {

// Drives a decoder the way playback does: to the end in chunks, then seeks (the start, the
// middle, the end, past it, and a frame picked by the input) each followed by more reading.
// Fails on a broken promise of the Decoder interface.
class DecoderWorkout {
public:
    static void run(audio::Decoder& decoder, const std::uint8_t* data, std::size_t size);
};

}  // namespace fuzz
