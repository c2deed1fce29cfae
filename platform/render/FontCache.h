#pragma once

#include "platform/render/Gl.h"
#include "platform/text/GlyphAtlas.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace text {
class Font;
}

namespace render {

// The glyph atlas's pages as textures: glyphs are drawn on first use into the CPU atlas, and
// pages that changed are uploaded before a draw. When the pages pass kMaxPages the atlas is
// emptied at the next collect and fills again with what is drawn.
class FontCache {
public:
    static constexpr std::size_t kMaxPages = 8;

    FontCache() = default;
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    struct Quad {
        GLuint texture = 0;      // 0: nothing to draw
        glm::vec2 offset{0.0f};  // top left from the glyph's origin, pixels, y down
        glm::vec2 size{0.0f};
        glm::vec2 uvMin{0.0f}, uvMax{0.0f};
    };
    // The page texture is made when first asked for; call upload() before drawing.
    Quad glyph(const text::Font& font, int pixelSize, std::uint32_t glyph);
    void upload();
    void collect();

    const text::GlyphAtlas& atlas() const { return atlas_; }

    // An empty single-channel texture filtered as the pages are.
    static GLuint makePageTexture(int side);

private:
    text::GlyphAtlas atlas_;
    std::vector<GLuint> textures_;
};

}  // namespace render
