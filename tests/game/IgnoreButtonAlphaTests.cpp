/*
 * Checks that a picture button takes a tap only where its sprite is at least half opaque and
 * otherwise lets it through to the button below. A sprite with four alpha values is built in
 * memory, the script hands its threshold to the Image, and taps on each quadrant show who was
 * clicked.
 */
#include "tests/ui/UiTest.h"

#include "game/IgnoreButtonAlpha.h"
#include "platform/ui/Sprite.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

constexpr int kSize = 4;

// Transparent top-left pixel, alpha 128 top-right, 127 bottom-left, opaque bottom-right
// quadrant; 2 x 2 pixels per quadrant.
std::vector<std::uint8_t> quadrants() {
    std::vector<std::uint8_t> px(kSize * kSize * 4, 255);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const bool right = x >= kSize / 2;
            const bool bottom = y >= kSize / 2;
            const std::uint8_t a = !right && !bottom ? 0 : right && !bottom ? 128 : !right ? 127 : 255;
            // Four bytes per pixel with alpha last: pixel (3, 0) has its alpha at byte 15.
            px.at(static_cast<std::size_t>((y * kSize + x) * 4 + 3)) = a;
        }
    return px;
}

class IgnoreButtonAlphaTest : public testing_support::UiTest {};

TEST_F(IgnoreButtonAlphaTest, TapsOnPixelsBelowHalfAlphaPassThrough) {
    core::GameObject& c = canvas("Canvas");
    button("Under", c, {1920, 1080});
    // 384 reference units on a 1280 x 720 screen: 256 px, 64 px per sprite pixel.
    core::GameObject& pic = panel("Picture", c, {0, 0}, {0, 0}, {384, 384});
    pic.addComponent<ui::Button>().onClick.addListener([this] { clicks.push_back("Picture"); });
    auto* image = pic.getComponent<ui::Image>();
    image->sprite = ui::Sprite::fromPixels("quadrants", kSize, kSize, quadrants());
    auto& script = pic.addComponent<IgnoreButtonAlpha>();
    stepFrames(1);

    EXPECT_EQ(script.image.get(), image);
    // Half of 255 is 127.5, so alpha 127 falls below the threshold and 128 above it.
    EXPECT_EQ(image->alphaHitTestMinimumThreshold, 0.5f);
    struct Case {
        const char* where;
        glm::vec2 point;
        const char* clicked;
    };
    // At 64 px per sprite pixel, 20 falls in column 0 and 230 in column 3.
    const Case cases[] = {
        {"transparent corner", {20, 20}, "Under"},
        {"alpha 128", {230, 20}, "Picture"},
        {"alpha 127", {20, 230}, "Under"},
        {"opaque", {230, 230}, "Picture"},
    };
    for (const Case& k : cases) {
        tap(k.point);
        EXPECT_EQ(takeClicks(), (Names{k.clicked})) << k.where;
    }
}

TEST_F(IgnoreButtonAlphaTest, AnObjectWithoutAnImageIsReportedOnce) {
    core::GameObject& o = make("Plain");
    o.addComponent<IgnoreButtonAlpha>();
    // Two frames, so a report repeated every frame would be counted twice.
    stepFrames(2);
    EXPECT_EQ(log.countContaining("<i>Plain</i>"), 1);
}

}  // namespace
