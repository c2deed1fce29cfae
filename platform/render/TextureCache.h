#pragma once

#include "platform/render/Gl.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace ui {
class Sprite;
}

namespace render {

// GL textures of sprites, by sprite id, re-uploaded when the sprite's version changes; with
// mipmaps, so tiled textures stay calm in the distance. Freed once the sprite is gone or has
// not been drawn for a while, and all at destruction. Also owns a 1x1 white texture for
// untextured draws.
class TextureCache {
public:
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The sprite's texture; the white texture for a null or empty sprite.
    GLuint get(const std::shared_ptr<ui::Sprite>& sprite, std::uint64_t frame);
    GLuint white() const { return white_; }
    void collect(std::uint64_t frame, std::uint64_t maxIdleFrames);

private:
    struct Entry {
        std::weak_ptr<ui::Sprite> sprite;
        std::uint64_t version = 0;
        std::uint64_t lastUsed = 0;
        GLuint texture = 0;
    };

    GLuint white_ = 0;
    std::unordered_map<std::uint64_t, Entry> entries_;
};

}  // namespace render
