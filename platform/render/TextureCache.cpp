#include "platform/render/TextureCache.h"

#include "platform/ui/Sprite.h"

#include <vector>

namespace render {

TextureCache::TextureCache() {
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const unsigned char pixel[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

TextureCache::~TextureCache() {
    for (auto& [id, e] : entries_) glDeleteTextures(1, &e.texture);
    glDeleteTextures(1, &white_);
}

GLuint TextureCache::get(const std::shared_ptr<ui::Sprite>& sprite, std::uint64_t frame) {
    if (!sprite || sprite->width() <= 0 || sprite->height() <= 0) return white_;
    const std::size_t bytes = static_cast<std::size_t>(sprite->width()) * static_cast<std::size_t>(sprite->height()) * 4;
    if (sprite->pixels().size() < bytes) return white_;
    Entry& e = entries_[sprite->id()];
    if (e.texture == 0 || e.version != sprite->version()) {
        if (e.texture == 0) glGenTextures(1, &e.texture);
        glBindTexture(GL_TEXTURE_2D, e.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Rows go up top to bottom, so uv (0, 0) is the image's top-left.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sprite->width(), sprite->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     sprite->pixels().data());
        glGenerateMipmap(GL_TEXTURE_2D);
        e.version = sprite->version();
        e.sprite = sprite;
    }
    e.lastUsed = frame;
    return e.texture;
}

void TextureCache::collect(std::uint64_t frame, std::uint64_t maxIdleFrames) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.sprite.expired() || frame - it->second.lastUsed > maxIdleFrames) {
            glDeleteTextures(1, &it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace render
