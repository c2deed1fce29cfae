#include "platform/render/FontCache.h"

#include "platform/core/AssetPaths.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

namespace render {

FontCache::~FontCache() {
    for (auto& [key, e] : faces_)
        if (e.texture) glDeleteTextures(1, &e.texture);
}

FontFace::FileData FontCache::fileFor(const std::string& font) {
    auto it = files_.find(font);
    if (it != files_.end()) return it->second;
    if (failed_.count(font)) return nullptr;
    const bool plainName = !font.empty() && font.find('/') == std::string::npos && font.find('\\') == std::string::npos &&
                           font.find("..") == std::string::npos;
    FontFace::FileData data = plainName ? FontFace::readFile(core::AssetPaths::resolve("fonts/" + font + ".ttf")) : nullptr;
    if (!data) {
        failed_.insert(font);
        if (font != kDefaultFont) core::Log::warning("RENDER", "font '" + font + "' not found; using " + kDefaultFont);
        return nullptr;
    }
    files_.emplace(font, data);
    return data;
}

const FontCache::Entry* FontCache::get(const std::string& requested, float pixelSize, std::uint64_t frame) {
    if (!std::isfinite(pixelSize) || pixelSize < 1.0f) return nullptr;
    std::string font = requested;
    FontFace::FileData data = fileFor(font);
    if (!data && font != kDefaultFont) {
        font = kDefaultFont;
        data = fileFor(font);
    }
    if (!data) return nullptr;
    const int px = static_cast<int>(std::clamp(std::round(pixelSize), 1.0f, FontFace::kMaxPixelSize));
    const auto key = std::make_pair(font, px);
    auto it = faces_.find(key);
    if (it == faces_.end()) {
        Entry e;
        e.face = FontFace::bake(data, font, static_cast<float>(px));
        if (e.face) {
            glGenTextures(1, &e.texture);
            glBindTexture(GL_TEXTURE_2D, e.texture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, e.face->atlasWidth(), e.face->atlasHeight(), 0, GL_RED,
                         GL_UNSIGNED_BYTE, e.face->atlas().data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        // A face that failed to bake is remembered as empty, so it is not retried every frame.
        it = faces_.emplace(key, std::move(e)).first;
    }
    it->second.lastUsed = frame;
    return it->second.face ? &it->second : nullptr;
}

void FontCache::collect(std::uint64_t frame, std::uint64_t maxIdleFrames) {
    for (auto it = faces_.begin(); it != faces_.end();) {
        if (frame - it->second.lastUsed > maxIdleFrames) {
            if (it->second.texture) glDeleteTextures(1, &it->second.texture);
            it = faces_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace render
