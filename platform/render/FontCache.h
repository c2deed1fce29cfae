#pragma once

#include "platform/render/FontFace.h"
#include "platform/render/Gl.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace render {

// Baked fonts by (font name, pixel size) with their atlas textures, made on first use. Names
// are file stems in assets/fonts; an unknown name is logged once and falls back to
// DejaVuSans. Faces unused for a while are freed, and all at destruction.
class FontCache {
public:
    static constexpr const char* kDefaultFont = "DejaVuSans";

    FontCache() = default;
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    struct Entry {
        std::unique_ptr<FontFace> face;
        GLuint texture = 0;
        std::uint64_t lastUsed = 0;
    };

    // Null when neither the font nor the fallback can be read.
    const Entry* get(const std::string& font, float pixelSize, std::uint64_t frame);
    void collect(std::uint64_t frame, std::uint64_t maxIdleFrames);

private:
    FontFace::FileData fileFor(const std::string& font);

    std::map<std::string, FontFace::FileData> files_;
    std::set<std::string> failed_;
    std::map<std::pair<std::string, int>, Entry> faces_;
};

}  // namespace render
