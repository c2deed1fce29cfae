/*
 * Mirrors the CPU glyph atlas in GL textures, with textures_[i] holding page i. glyph() gets a
 * slot from the atlas and adds textures until its page has one, upload() copies the dirty pages,
 * and collect() empties both sides together. Quads handed out before a collect that empties the
 * atlas name deleted textures, so it must not fall between glyph() and the draw. The GL context
 * has to be current throughout, also in the destructor if textures remain.
 */
#include "platform/render/FontCache.h"

namespace render {

FontCache::~FontCache() {
    if (!textures_.empty()) glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
}

GLuint FontCache::makePageTexture(int side) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, side, side, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

FontCache::Quad FontCache::glyph(const text::Font& font, int pixelSize, std::uint32_t id) {
    Quad q;
    const text::GlyphAtlas::Slot& s = atlas_.glyph(font, pixelSize, id);
    // A negative page yields the default quad, whose texture 0 means there is nothing to draw.
    if (s.page < 0) return q;
    while (textures_.size() <= static_cast<std::size_t>(s.page)) {
        textures_.push_back(makePageTexture(text::GlyphAtlas::kPageSize));
    }
    const float inv = 1.0f / static_cast<float>(text::GlyphAtlas::kPageSize);
    q.texture = textures_[static_cast<std::size_t>(s.page)];
    // The slot's top counts upwards while the quad's y runs down, so a top of 12 becomes -12.
    q.offset = {static_cast<float>(s.left), static_cast<float>(-s.top)};
    q.size = {static_cast<float>(s.width), static_cast<float>(s.height)};
    q.uvMin = glm::vec2(static_cast<float>(s.x), static_cast<float>(s.y)) * inv;
    q.uvMax = glm::vec2(static_cast<float>(s.x + s.width), static_cast<float>(s.y + s.height)) * inv;
    return q;
}

void FontCache::upload() {
    const auto& pages = atlas_.pages();
    for (std::size_t i = 0; i < pages.size() && i < textures_.size(); ++i) {
        if (!pages[i].dirty) continue;
        glBindTexture(GL_TEXTURE_2D, textures_[i]);
        // Rows are single bytes per pixel without padding, while GL assumes rows aligned to 4
        // bytes by default.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, text::GlyphAtlas::kPageSize, text::GlyphAtlas::kPageSize, GL_RED,
                        GL_UNSIGNED_BYTE, pages[i].pixels.data());
        atlas_.markClean(i);
    }
}

void FontCache::collect() {
    // Eight pages are still kept; the ninth triggers the emptying.
    if (atlas_.pages().size() <= kMaxPages) return;
    atlas_.clear();
    glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
    textures_.clear();
}

}  // namespace render
