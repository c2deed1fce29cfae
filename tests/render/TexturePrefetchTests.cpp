#include "tests/render/GlFixture.h"

#include "platform/render/TextureCache.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpritePrefetch.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace {

class TexturePrefetch : public GlFixture {
protected:
    void SetUp() override {
        openWindow(64, 64);
        ui::SpritePrefetch::shared().clear();
        cache = std::make_unique<render::TextureCache>();
    }
    void TearDown() override {
        cache.reset();
        ui::SpritePrefetch::shared().clear();
        GlFixture::TearDown();
    }
    static std::shared_ptr<ui::Sprite> picture(int w, int h, std::uint8_t alpha = 255) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4), 90);
        for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = alpha;
        return ui::Sprite::fromPixels("test", w, h, std::move(rgba));
    }
    std::unique_ptr<render::TextureCache> cache;
};

// A picture uploaded ahead is not uploaded again when first drawn, and comes with the mipmaps
// asked for; one asked for without them gets them only when a draw needs them.
TEST_F(TexturePrefetch, APictureUploadedAheadIsNotUploadedAgainWhenDrawn) {
    const auto icon = picture(32, 32);
    const auto backdrop = picture(40, 10, 128);
    ui::SpritePrefetch::shared().want(icon, true);
    ui::SpritePrefetch::shared().want(backdrop, false);
    EXPECT_EQ(cache->prefetch(1000.0), 2);
    EXPECT_EQ(cache->uploads(), 2u);
    EXPECT_EQ(ui::SpritePrefetch::shared().pending(), 0u);

    const auto& iconTexture = cache->get(icon, 1, render::TextureCache::Filter::Mipmapped);
    EXPECT_TRUE(iconTexture.mipmapped);
    EXPECT_EQ(iconTexture.width, 32);
    const auto& backdropTexture = cache->get(backdrop, 1, render::TextureCache::Filter::Linear);
    EXPECT_FALSE(backdropTexture.mipmapped);
    EXPECT_FALSE(backdropTexture.opaque);
    EXPECT_EQ(cache->uploads(), 2u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Changed after it went up: the next draw sends the new picture.
    icon->setPixels(32, 32, std::vector<std::uint8_t>(32 * 32 * 4, 200));
    cache->get(icon, 2, render::TextureCache::Filter::Linear);
    EXPECT_EQ(cache->uploads(), 3u);
}

// Nothing waiting costs nothing; a picture dropped before its turn or without pixels is
// skipped; whatever a short budget leaves stays for the next frame, one at least per call.
TEST_F(TexturePrefetch, SkipsWhatIsGoneAndKeepsWhatTheBudgetLeaves) {
    EXPECT_EQ(cache->prefetch(1000.0), 0);
    auto gone = picture(8, 8);
    ui::SpritePrefetch::shared().want(gone, false);
    gone.reset();
    ui::SpritePrefetch::shared().want(ui::Sprite::fromPixels("bad", 8, 8, std::vector<std::uint8_t>(3)), false);
    std::vector<std::shared_ptr<ui::Sprite>> kept;
    for (int i = 0; i < 3; ++i) {
        kept.push_back(picture(16, 16));
        ui::SpritePrefetch::shared().want(kept.back(), false);
    }
    EXPECT_EQ(cache->prefetch(0.0), 1);
    EXPECT_EQ(ui::SpritePrefetch::shared().pending(), 2u);
    EXPECT_EQ(cache->prefetch(1000.0), 2);
    EXPECT_EQ(cache->uploads(), 3u);
    for (const auto& sprite : kept) cache->get(sprite, 1, render::TextureCache::Filter::Linear);
    EXPECT_EQ(cache->uploads(), 3u);
}

}  // namespace
