#include "tests/render/GlFixture.h"

#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"

#include <cstdint>
#include <vector>

namespace {

class UiPass : public GlFixture {
protected:
    core::GameObject& canvas(const char* name, int order) {
        core::GameObject& o = make(name);
        ui::Canvas& c = o.addComponent<ui::Canvas>();
        c.sortingOrder = order;
        c.referenceResolution = glm::vec2(size);
        return o;
    }
    ui::Image& picture(core::GameObject& parent, const char* name, glm::vec2 at, glm::vec2 extent) {
        core::GameObject& o = make(name, &parent);
        o.addComponent<ui::RectTransform>().place({0, 0}, at, extent);
        o.getComponent<ui::RectTransform>()->pivot = {0, 0};
        return o.addComponent<ui::Image>();
    }
    // A solid-colour camera under everything, then a canvas of blue under the one tested.
    void scenery() {
        auto& cam = make("Camera").addComponent<render::Camera>();
        cam.clear = render::Camera::Clear::SolidColor;
        cam.backgroundColor = {1, 0, 0, 1};
        ui::Image& under = picture(canvas("Under", 0), "Blue", {0, 60}, {100, 40});
        under.color = {0, 0, 1, 1};
    }
};

// 1-pixel black and white squares.
std::shared_ptr<ui::Sprite> checker(int side) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side * side * 4), 255);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if ((x + y) % 2 == 1)
                for (int c = 0; c < 3; ++c) rgba[static_cast<std::size_t>((y * side + x) * 4 + c)] = 0;
    return ui::Sprite::fromPixels("checker", side, side, std::move(rgba));
}

struct Cover {
    const char* name;
    void (*shape)(ui::Image&, core::GameObject& canvas);
    bool hides;  // the camera's red and the blue canvas under it are gone
};

void PrintTo(const Cover& c, std::ostream* os) { *os << c.name; }

class CoverCases : public UiPass, public ::testing::WithParamInterface<Cover> {};

// A picture over the whole window hides what is under it only when every pixel of it is
// opaque; otherwise the camera and the canvas below still show where it lets them.
TEST_P(CoverCases, WhatIsUnderAWindowSizedPictureShowsUnlessItIsOpaqueEverywhere) {
    ASSERT_NO_FATAL_FAILURE(openWindow(100, 100));
    scenery();
    core::GameObject& top = canvas("Top", 1);
    ui::Image& cover = picture(top, "Cover", {0, 0}, {100, 100});
    cover.color = {0, 1, 0, 1};
    GetParam().shape(cover, top);
    ASSERT_NO_FATAL_FAILURE(draw());
    const glm::ivec3 corner = at(0, 0), lowCorner = at(0, 99), middle = at(50, 50);
    if (GetParam().hides) {
        EXPECT_EQ(corner, glm::ivec3(0, 255, 0));
        EXPECT_EQ(lowCorner, glm::ivec3(0, 255, 0));
    } else {
        EXPECT_TRUE(corner.r > 0 || lowCorner.b > 0) << "top-left " << corner << ", bottom-left " << lowCorner;
    }
    EXPECT_GT(middle.g, 100) << "the cover is drawn";
}

INSTANTIATE_TEST_SUITE_P(
    Covers, CoverCases,
    ::testing::Values(Cover{"OpaqueColour", [](ui::Image&, core::GameObject&) {}, true},
                      Cover{"OpaqueSprite",
                            [](ui::Image& i, core::GameObject&) {
                                i.sprite = ui::Sprite::solid("s", 4, 4, {0, 1, 0, 1});
                            },
                            true},
                      Cover{"TranslucentColour", [](ui::Image& i, core::GameObject&) { i.color.a = 0.5f; }, false},
                      Cover{"SpriteWithOneClearPixel",
                            [](ui::Image& i, core::GameObject&) {
                                std::vector<std::uint8_t> rgba(2 * 2 * 4, 255);
                                rgba[0] = 0;
                                rgba[2] = 0;
                                rgba[3] = 0;  // the top-left pixel, stretched over the top-left quarter
                                i.sprite = ui::Sprite::fromPixels("holed", 2, 2, std::move(rgba));
                            },
                            false},
                      Cover{"RoundCorners", [](ui::Image& i, core::GameObject&) { i.cornerRadius = 20.0f; }, false},
                      Cover{"Turned",
                            [](ui::Image& i, core::GameObject&) {
                                i.gameObject().transform().setLocalEulerAngles({0, 0, 10});
                            },
                            false},
                      Cover{"OnePixelShort",
                            [](ui::Image& i, core::GameObject&) {
                                i.gameObject().getComponent<ui::RectTransform>()->place({0, 0}, {1, 0}, {99, 100});
                            },
                            false}));

struct Scale {
    const char* name;
    int drawnSide;
    bool grey;  // averaged down from the mipmaps, not sampled from the full picture
};

void PrintTo(const Scale& s, std::ostream* os) { *os << s.name; }

class ScaleCases : public UiPass, public ::testing::WithParamInterface<Scale> {};

// A checkerboard drawn smaller than it is blurs to grey (its mipmaps are read); drawn at its
// size its squares stay black and white.
TEST_P(ScaleCases, PicturesDrawnSmallerThanTheyAreReadTheirMipmaps) {
    ASSERT_NO_FATAL_FAILURE(openWindow(64, 64));
    ui::Image& image =
        picture(canvas("Canvas", 0), "Checker", {0, 0}, glm::vec2(static_cast<float>(GetParam().drawnSide)));
    // Three texels a pixel: without mipmaps each pixel would read one texel's centre.
    image.sprite = checker(48);
    ASSERT_NO_FATAL_FAILURE(draw());
    const int side = GetParam().drawnSide;
    int greys = 0, samples = 0;
    for (int y = side / 4; y < side * 3 / 4; ++y) {
        for (int x = side / 4; x < side * 3 / 4; ++x) {
            const int v = at(x, y).g;
            greys += v > 60 && v < 195;
            ++samples;
        }
    }
    if (GetParam().grey) EXPECT_GT(greys, samples * 9 / 10) << greys << " of " << samples;
    else EXPECT_LT(greys, samples / 10) << greys << " of " << samples;
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaleCases, ::testing::Values(Scale{"Third", 16, true}, Scale{"OwnSize", 48, false}));

}  // namespace
