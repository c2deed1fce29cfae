#pragma once

#include "platform/audio/TrackTags.h"
#include "platform/ui/Sprite.h"

#include <memory>
#include <string>

// A track's embedded cover picture, made drawable for the now-playing panel.
class CoverArt {
public:
    // Pictures are shrunk (averaging whole blocks of pixels) until neither side exceeds this:
    // the art square is a few hundred pixels at most, and the texture stays small.
    static constexpr int kMaxSide = 512;
    // Larger claims are refused before anything is decoded.
    static constexpr int kMaxSourceSide = 8192;

    // JPEG, PNG... through stb_image; null, with a warning naming `name`, when the bytes are no
    // picture it can read.
    static std::shared_ptr<ui::Sprite> decode(const audio::TrackTags::Bytes& bytes, const std::string& name);
};
