#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace audio {

// What a track says about itself in its tags: ID3v1/ID3v2 in an MP3, the INFO list in a WAV.
// Read once when the clip loads; small (the texts are capped, the picture is kept encoded).
struct TrackTags {
    using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

    // UTF-8, one line, trimmed; empty when the track does not say.
    std::string title;
    std::string artist;
    // The embedded cover picture as stored (JPEG, PNG...); null when there is none.
    Bytes picture;

    bool empty() const { return title.empty() && artist.empty() && !picture; }
};

}  // namespace audio
