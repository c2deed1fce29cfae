#pragma once

#include "platform/render/Gl.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace ui {
class Sprite;
}

namespace render {

// GL textures of sprites, by sprite id, re-uploaded when the sprite's version changes. Mipmaps
// are made only for draws that ask for them (tiled 3D textures, and sprites drawn smaller than
// their size), since a software rasteriser spends a long while making them. Freed once the
// sprite is gone or has not been drawn for a while, and all at destruction. Also owns a 1x1
// white texture for untextured draws.
class TextureCache {
public:
    enum class Filter { Linear, Mipmapped };
    struct Texture {
        GLuint id = 0;
        int width = 1, height = 1;
        bool opaque = true;  // every pixel's alpha is 255
        bool mipmapped = false;
    };

    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The sprite's texture; the white texture for a null or empty sprite.
    const Texture& get(const std::shared_ptr<ui::Sprite>& sprite, std::uint64_t frame, Filter filter);
    GLuint get(const std::shared_ptr<ui::Sprite>& sprite, std::uint64_t frame) {
        return get(sprite, frame, Filter::Mipmapped).id;
    }
    GLuint white() const { return white_.id; }
    void collect(std::uint64_t frame, std::uint64_t maxIdleFrames);

    // Uploads pictures from ui::SpritePrefetch::shared() (with mipmaps where asked) until
    // about budgetMs have gone, at least one when any is waiting, so the frame that first
    // draws them finds them ready. Returns how many were uploaded.
    int prefetch(double budgetMs);
    // Sprite pictures sent to the GPU so far (first uploads and re-uploads of changed ones).
    std::uint64_t uploads() const { return uploads_; }

    // Small textures of each kind the UI draws (sides a power of two or not, with and without
    // mipmaps), made once so that a software rasteriser builds its mipmap and sampling code
    // here rather than in the first frame that shows pictures. Freed at destruction.
    const std::vector<GLuint>& samples() const { return samples_; }

private:
    struct Entry {
        std::weak_ptr<const ui::Sprite> sprite;
        std::uint64_t version = 0;
        std::uint64_t lastUsed = 0;
        Texture texture;
    };

    // The texture for a sprite known to have its pixels, uploaded if it is new or changed.
    Texture& textureOf(const std::shared_ptr<const ui::Sprite>& sprite, std::uint64_t frame, Filter filter);

    Texture white_;
    std::uint64_t uploads_ = 0;
    std::uint64_t lastFrame_ = 0;  // the latest frame drawn, for pictures uploaded ahead
    std::vector<GLuint> samples_;
    std::unordered_map<std::uint64_t, Entry> entries_;
};

}  // namespace render
