/*
 * Keeps one GL texture per sprite id, uploading pixels on first use and again when the sprite's
 * version differs. Drawing goes through get and uploading ahead through prefetch; both end in
 * textureOf, which fills the entry and stamps it with a frame number that collect later reads to
 * free idle ones. The two paths share lastFrame_: get raises it and prefetch stamps its uploads
 * with it. The calls need a current GL context.
 */
#include "platform/render/TextureCache.h"

#include "platform/ui/Sprite.h"
#include "platform/ui/SpritePrefetch.h"

#include <algorithm>
#include <chrono>

#include <cstddef>

namespace render {

namespace {

// Reads the alpha bytes alone: in a 2x1 picture, bytes 3 and 7 of 8. The vector must hold at least
// the given number of bytes, which get and prefetch check before calling textureOf.
bool allOpaque(const std::vector<std::uint8_t>& rgba, std::size_t bytes) {
    for (std::size_t i = 3; i < bytes; i += 4)
        if (rgba[i] != 255) return false;
    return true;
}

}  // namespace

TextureCache::TextureCache() {
    glGenTextures(1, &white_.id);
    glBindTexture(GL_TEXTURE_2D, white_.id);
    const unsigned char pixel[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // One level is all the levels a 1x1 picture has.
    white_.mipmapped = true;

    const std::vector<std::uint8_t> grey(4 * 4 * 4, 128);
    // Pushes 4x4 plain, 4x4 mipmapped, 3x3 plain, 3x3 mipmapped, in that order. UiRenderer::warmUp
    // picks its sampler by odd or even index, so the order matters.
    for (int side : {4, 3}) {
        for (bool mipmapped : {false, true}) {
            GLuint t = 0;
            glGenTextures(1, &t);
            glBindTexture(GL_TEXTURE_2D, t);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, grey.data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            if (mipmapped) glGenerateMipmap(GL_TEXTURE_2D);
            else glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            samples_.push_back(t);
        }
    }
}

TextureCache::~TextureCache() {
    for (auto& [id, e] : entries_) glDeleteTextures(1, &e.texture.id);
    glDeleteTextures(1, &white_.id);
    glDeleteTextures(static_cast<GLsizei>(samples_.size()), samples_.data());
}

const TextureCache::Texture& TextureCache::get(const std::shared_ptr<ui::Sprite>& sprite, std::uint64_t frame,
                                               Filter filter) {
    if (!sprite || sprite->width() <= 0 || sprite->height() <= 0) return white_;
    const std::size_t bytes =
        static_cast<std::size_t>(sprite->width()) * static_cast<std::size_t>(sprite->height()) * 4;
    // glTexImage2D reads width x height x 4 bytes whatever the vector holds, so a short buffer
    // gets the white texture instead.
    if (sprite->pixels().size() < bytes) return white_;
    lastFrame_ = std::max(lastFrame_, frame);
    return textureOf(sprite, frame, filter);
}

TextureCache::Texture& TextureCache::textureOf(const std::shared_ptr<const ui::Sprite>& sprite, std::uint64_t frame,
                                               Filter filter) {
    const std::size_t bytes =
        static_cast<std::size_t>(sprite->width()) * static_cast<std::size_t>(sprite->height()) * 4;
    Entry& e = entries_[sprite->id()];
    Texture& t = e.texture;
    // A new version refills the same GL name. Clearing mipmapped in here makes the next mipmapped
    // request rebuild the levels from the new pixels.
    if (t.id == 0 || e.version != sprite->version()) {
        if (t.id == 0) glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Rows go up top to bottom, so uv (0, 0) is the image's top-left.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sprite->width(), sprite->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     sprite->pixels().data());
        // Complete with its one level until mipmaps are asked for.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        t.width = sprite->width();
        t.height = sprite->height();
        t.opaque = allOpaque(sprite->pixels(), bytes);
        t.mipmapped = false;
        e.version = sprite->version();
        e.sprite = sprite;
        ++uploads_;
    }
    if (filter == Filter::Mipmapped && !t.mipmapped) {
        glBindTexture(GL_TEXTURE_2D, t.id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1000);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glGenerateMipmap(GL_TEXTURE_2D);
        t.mipmapped = true;
    }
    e.lastUsed = std::max(e.lastUsed, frame);
    return t;
}

int TextureCache::prefetch(double budgetMs) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    int uploaded = 0;
    ui::SpritePrefetch& wanted = ui::SpritePrefetch::shared();
    while (uploaded == 0 || std::chrono::duration<double, std::milli>(Clock::now() - start).count() < budgetMs) {
        const ui::SpritePrefetch::Wanted next = wanted.next();
        const std::shared_ptr<const ui::Sprite> sprite = next.sprite.lock();
        if (!sprite) break;
        // Negative sides become 0 before the cast, which would otherwise make them huge. A picture
        // skipped below does not count as uploaded, so the loop goes on to another even past the
        // budget.
        const std::size_t bytes = static_cast<std::size_t>(std::max(sprite->width(), 0)) *
                                  static_cast<std::size_t>(std::max(sprite->height(), 0)) * 4;
        if (bytes == 0 || sprite->pixels().size() < bytes) continue;
        // Stamped with the latest drawn frame, so collect counts its idle time from now rather
        // than from frame 0.
        textureOf(sprite, lastFrame_, next.mipmaps ? Filter::Mipmapped : Filter::Linear);
        ++uploaded;
    }
    return uploaded;
}

void TextureCache::collect(std::uint64_t frame, std::uint64_t maxIdleFrames) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Last used at frame 100 with 60 idle frames allowed, an entry stays at frame 160 and goes
        // at 161. Erasing the entry does not free its GL texture, hence the delete first.
        if (it->second.sprite.expired() || frame - it->second.lastUsed > maxIdleFrames) {
            glDeleteTextures(1, &it->second.texture.id);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace render
