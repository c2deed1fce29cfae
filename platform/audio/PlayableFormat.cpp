/*
 * Compares a track's shape with the fixed limits and words the first one it breaks, channels
 * before rate. Both bounds are inclusive, so 8 channels at 384000 Hz give the empty string.
 */
#include "platform/audio/PlayableFormat.h"

namespace audio {

std::string PlayableFormat::problem(int channels, int sampleRate) {
    if (channels < kMinChannels || channels > kMaxChannels) {
        return "it has " + std::to_string(channels) + " channels; " + std::to_string(kMinChannels) + " to " +
               std::to_string(kMaxChannels) + " can be played";
    }
    if (sampleRate < kMinRate || sampleRate > kMaxRate) {
        return "its sample rate is " + std::to_string(sampleRate) + " Hz; " + std::to_string(kMinRate) + " to " +
               std::to_string(kMaxRate) + " Hz can be played";
    }
    return {};
}

}  // namespace audio
