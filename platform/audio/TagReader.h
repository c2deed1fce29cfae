#pragma once

#include "platform/audio/OpenFile.h"
#include "platform/audio/TrackTags.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace audio {

// Reads a track's tags through the libraries that decode it: libmpg123's ID3 reading
// (ID3v2 text and the APIC picture, else ID3v1) for MP3, libsndfile's strings (the RIFF INFO
// list) for WAV. Any thread. Damaged or missing tags give empty fields, never an error: the
// track still plays.
class TagReader {
public:
    // Longer texts are cut (at a character boundary); larger pictures are left out.
    static constexpr std::size_t kMaxTextBytes = 512;
    static constexpr std::size_t kMaxPictureBytes = 8u << 20;

    static TrackTags readMp3(const OpenFile& file);
    static TrackTags readMp3(const TrackTags::Bytes& bytes);
    static TrackTags readWav(const OpenFile& file);
    static TrackTags readWav(const TrackTags::Bytes& bytes);

    // A tag's text as one line of valid UTF-8: bytes that are not UTF-8 are read as Windows-1252
    // (what untagged encodings mostly are), control characters become spaces, runs of spaces
    // one, the ends trimmed, and the whole cut to kMaxTextBytes.
    static std::string cleanText(std::string_view raw);
};

}  // namespace audio
