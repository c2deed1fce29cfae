#include "tests/ui/UiTest.h"
#include "tests/support/TempFolder.h"

#include "platform/ui/Sprite.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

using Names = std::vector<std::string>;

constexpr int kSize = 64;

// An opaque disc on transparent corners, with two 4 x 4 patches on the corners: alpha 128
// (just over half) top-right and 127 (just under) bottom-left.
std::vector<std::uint8_t> discPixels() {
    std::vector<std::uint8_t> px(kSize * kSize * 4, 255);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - kSize / 2.0f;
            const float dy = static_cast<float>(y) + 0.5f - kSize / 2.0f;
            std::uint8_t a = dx * dx + dy * dy <= (kSize / 2.0f) * (kSize / 2.0f) ? 255 : 0;
            if (x >= kSize - 4 && y < 4) a = 128;
            if (x < 4 && y >= kSize - 4) a = 127;
            px[static_cast<std::size_t>((y * kSize + x) * 4 + 3)] = a;
        }
    return px;
}

class AlphaHit : public testing_support::UiTest {
protected:
    ui::Image* picture = nullptr;

    // Under: the whole window. Picture: 256 x 256 px at the top-left (4 px per sprite pixel).
    void build(glm::vec2 size = {384, 384}) {
        core::GameObject& c = canvas("Canvas");
        ui::Button& under = button("Under", c, {1920, 1080});
        (void)under;
        core::GameObject& pic = panel("Picture", c, {0, 0}, {0, 0}, size);
        pic.addComponent<ui::Button>().onClick.addListener([this] { clicks.push_back("Picture"); });
        picture = pic.getComponent<ui::Image>();
        picture->sprite = ui::Sprite::fromPixels("disc", kSize, kSize, discPixels());
        picture->alphaHitTestMinimumThreshold = 0.5f;
        stepFrames(1);
    }
};

TEST_F(AlphaHit, TransparentPixelsLetTheTapThrough) {
    build();
    struct Case {
        const char* where;
        glm::vec2 point;
        const char* clicked;
    };
    const Case cases[] = {
        {"transparent top-left corner", {6, 6}, "Under"},
        {"opaque middle", {128, 128}, "Picture"},
        {"alpha 128 patch", {250, 6}, "Picture"},
        {"alpha 127 patch", {6, 250}, "Under"},
        {"transparent bottom-right corner", {250, 250}, "Under"},
        {"outside the picture", {300, 100}, "Under"},
    };
    for (const Case& k : cases) {
        tap(k.point);
        EXPECT_EQ(takeClicks(), (Names{k.clicked})) << k.where;
    }
    // An alpha equal to the threshold counts as a hit.
    picture->alphaHitTestMinimumThreshold = 128.0f / 255.0f;
    tap({250, 6});
    EXPECT_EQ(takeClicks(), (Names{"Picture"}));
    // A threshold of 0 means the whole rect.
    picture->alphaHitTestMinimumThreshold = 0;
    tap({6, 6});
    EXPECT_EQ(takeClicks(), (Names{"Picture"}));
}

TEST_F(AlphaHit, LetterboxBandsOfAPreservedAspectMiss) {
    // 512 x 256 px with a square sprite: drawn in the middle 256 px, bands of 128 px each side.
    build({768, 384});
    picture->preserveAspect = true;
    tap({60, 128});
    tap({256, 128});
    tap({140, 6});  // the disc's transparent top-left corner, now at x 128
    tap({380, 6});  // its alpha 128 patch
    EXPECT_EQ(takeClicks(), (Names{"Under", "Picture", "Under", "Picture"}));
}

TEST_F(AlphaHit, UnreadablePixelsCoverTheWholeRectWithOneWarning) {
    build();
    picture->sprite = ui::Sprite::fromPixels("broken", 8, 8, std::vector<std::uint8_t>(3, 0));
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "sprite 'broken'"));
    EXPECT_FALSE(picture->sprite->readable());
    tap({6, 6});
    tap({6, 6});
    EXPECT_EQ(takeClicks(), (Names{"Picture", "Picture"}));
    EXPECT_EQ(log.countContaining("no readable pixels; its alpha hit test"), 1);
}

std::filesystem::path tempDir() {
    static const testing_support::TempFolder run;
    return run.path();
}

TEST(Sprite, LoadsPicturesAndRefusesBadFiles) {
    core::LogCapture log;
    const std::filesystem::path dir = tempDir();
    // 2 x 2: red, green / blue, clear; rows top to bottom.
    const std::vector<std::uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 0, 0, 0};
    const auto png = dir / "quad.png";
    ASSERT_NE(stbi_write_png(png.string().c_str(), 2, 2, 4, px.data(), 8), 0);
    auto sprite = ui::Sprite::load(png);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->name(), "quad");
    EXPECT_EQ(sprite->width(), 2);
    EXPECT_EQ(sprite->pixels(), px);
    EXPECT_FLOAT_EQ(sprite->alphaAt({0.9f, 0.9f}), 0.0f);
    EXPECT_FLOAT_EQ(sprite->alphaAt({0.1f, 0.9f}), 1.0f);
    EXPECT_FLOAT_EQ(sprite->alphaAt({5.0f, -3.0f}), 1.0f);  // clamped to the top-right pixel

    const auto junk = dir / "junk.png";
    std::ofstream(junk) << "not a picture";
    EXPECT_EQ(ui::Sprite::load(junk), nullptr);
    EXPECT_EQ(ui::Sprite::load(dir / "missing.png"), nullptr);
    EXPECT_EQ(ui::Sprite::load(""), nullptr);
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "cannot read the picture"));
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "missing.png"));

    // The renderer re-uploads when the version moves; ids tell sprites apart.
    auto solid = ui::Sprite::solid("white", 3, 2, {1, 1, 1, 0.5f});
    EXPECT_EQ(solid->pixels().size(), 24u);
    EXPECT_EQ(solid->pixels()[3], 128);
    const auto v = solid->version();
    solid->setPixels(1, 1, {0, 0, 0, 0});
    EXPECT_GT(solid->version(), v);
    EXPECT_EQ(solid->width(), 1);
    EXPECT_NE(solid->id(), sprite->id());
}

}  // namespace
