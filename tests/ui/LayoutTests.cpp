/*
 * Checks how layout turns anchors, reference units and nested scales into window-pixel rectangles,
 * and which objects take part in it. Each test builds a small canvas tree, runs a frame or a
 * direct layout call, and reads back rectangles, scale factors or hit results. A change to a
 * position or scale has to go through such a pass before the rectangles reflect it. Outside the
 * scale table and the bad-size test, the numbers assume a 1280 x 720 screen, where 300 units
 * become 200 pixels.
 */
#include "tests/ui/UiTest.h"

#include <cmath>

namespace {

using Layout = testing_support::UiTest;

// The tolerance absorbs float rounding, since a scale of 2/3 has no exact binary form. The checks
// are non-fatal, so a wrong rectangle reports each value that is off, though at these lines and
// not at the caller's.
void expectRect(const ui::Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.w, w, 1e-3f);
    EXPECT_NEAR(r.h, h, 1e-3f);
}

// The factor is 2 to the power of (1 - match) * log2(w / 1920) + match * log2(h / 1080). For 960 x
// 1080 at 0.25 that gives 2^-0.75, about 0.595, where a linear blend would give 0.625.
TEST_F(Layout, ScaleFactorBlendsWidthAndHeightInLogSpace) {
    struct Case {
        int w, h;
        float match, expected;
    };
    const Case cases[] = {
        {1920, 1080, 0.5f, 1.0f},
        {1280, 720, 0.5f, 2.0f / 3.0f},
        {3840, 1080, 0.0f, 2.0f},               // width only
        {3840, 1080, 1.0f, 1.0f},               // height only
        {3840, 1080, 0.5f, std::sqrt(2.0f)},    // geometric mean of 2 and 1
        {960, 1080, 0.25f, std::exp2(-0.75f)},  // log2: -1 blended with 0
    };
    core::GameObject& c = canvas("Canvas");
    for (const Case& k : cases) {
        c.getComponent<ui::Canvas>()->matchWidthOrHeight = k.match;
        ui.setScreenSize(k.w, k.h);
        ui.layoutNow();
        EXPECT_NEAR(c.getComponent<ui::Canvas>()->scaleFactor(), k.expected, 1e-5f)
            << k.w << "x" << k.h << " m" << k.match;
    }
}

TEST_F(Layout, AnchorsPositionsAndScalesPlaceRectsInWindowPixels) {
    core::GameObject& c = canvas("Canvas");
    // Bottom-right corner, 20 units in: at 2/3 scale a 300 x 90 rect becomes 200 x 60.
    core::GameObject& corner = panel("Corner", c, {1, 1}, {-30, -30}, {300, 90});
    // 600 x 300 units become 400 x 200 pixels centred on (640, 360), which puts the top-left
    // corner at (440, 260).
    core::GameObject& frame = panel("Frame", c, {0.5f, 0.5f}, {0, 0}, {600, 300});
    core::GameObject& fill = make("Fill", &frame);
    fill.addComponent<ui::RectTransform>().stretch();
    // A bare object takes its parent's rect.
    core::GameObject& bare = make("Bare", &frame);
    ui::Image& bareImage = bare.addComponent<ui::Image>();
    stepFrames(1);

    expectRect(corner.getComponent<ui::RectTransform>()->screenRect(), 1280 - 20 - 200, 720 - 20 - 60, 200, 60);
    const ui::Rect frameRect = frame.getComponent<ui::RectTransform>()->screenRect();
    expectRect(frameRect, 640 - 200, 360 - 100, 400, 200);
    expectRect(fill.getComponent<ui::RectTransform>()->screenRect(), frameRect.x, frameRect.y, frameRect.w,
               frameRect.h);
    expectRect(bareImage.screenRect(), frameRect.x, frameRect.y, frameRect.w, frameRect.h);
    EXPECT_EQ(corner.getComponent<ui::RectTransform>()->canvas(), c.getComponent<ui::Canvas>());
    expectRect(c.getComponent<ui::RectTransform>()->screenRect(), 0, 0, 1280, 720);

    // Half scale about the centre pivot keeps the centre; the stretched child follows, and a
    // fixed-size grandchild shrinks too because scales multiply down the tree.
    frame.transform().setLocalScale({0.5f, 0.5f, 1});
    // Inside Fill a unit is now 2/3 * 0.5 = 1/3 of a pixel: the offset of 30 becomes 10 and the
    // size of 60 becomes 20, counted from Fill's corner at (540, 310).
    core::GameObject& dot = panel("Dot", fill, {0, 0}, {30, 30}, {60, 60});
    stepFrames(1);
    expectRect(frame.getComponent<ui::RectTransform>()->screenRect(), 640 - 100, 360 - 50, 200, 100);
    expectRect(fill.getComponent<ui::RectTransform>()->screenRect(), 640 - 100, 360 - 50, 200, 100);
    expectRect(dot.getComponent<ui::RectTransform>()->screenRect(), 540 + 10, 310 + 10, 20, 20);

    // About a top-left pivot, the corner stays put.
    ui::RectTransform& pinned = *panel("Pinned", c, {0, 0}, {60, 30}, {300, 150}).getComponent<ui::RectTransform>();
    pinned.gameObject().transform().setLocalScale({0.5f, 0.5f, 1});
    stepFrames(1);
    expectRect(pinned.screenRect(), 40, 20, 100, 50);
}

TEST_F(Layout, HiddenObjectsKeepTheirLastRectAndAreNeverHit) {
    core::GameObject& c = canvas("Canvas");
    core::GameObject& box = panel("Box", c, {0.5f, 0.5f}, {0, 0}, {300, 300});
    stepFrames(1);
    const ui::Rect before = box.getComponent<ui::RectTransform>()->screenRect();
    EXPECT_EQ(ui.hitTest(before.center()), &box);

    box.setActive(false);
    // If layout still placed the box, this would shift it by about 333 pixels, so an unchanged
    // rectangle shows that it was passed over.
    box.getComponent<ui::RectTransform>()->anchoredPosition = {500, 0};
    stepFrames(1);
    expectRect(box.getComponent<ui::RectTransform>()->screenRect(), before.x, before.y, before.w, before.h);
    EXPECT_EQ(ui.hitTest(before.center()), nullptr);

    // A hidden canvas takes no part either.
    box.setActive(true);
    c.setActive(false);
    stepFrames(1);
    EXPECT_EQ(ui.hitTest(before.center()), nullptr);
    EXPECT_TRUE(ui.canvasesInDrawOrder().empty());
}

// Zero or negative reference, screen and element sizes must not end in an infinite scale or a
// negative width. The warning quotes the size as it was given, while the stored one becomes 1 x 1.
TEST_F(Layout, BadSizesAreLoggedAndKeptUsable) {
    core::GameObject& c = canvas("Canvas");
    c.getComponent<ui::Canvas>()->referenceResolution = {0, -5};
    core::GameObject& box = panel("Box", c, {0.5f, 0.5f}, {0, 0}, {-50, 100});
    ui.setScreenSize(0, -3);
    EXPECT_TRUE(log.contains(core::LogLevel::Warning, "screen size 0 x -3"));
    EXPECT_EQ(ui.screenSize(), glm::ivec2(1, 1));
    stepFrames(1);
    EXPECT_TRUE(std::isfinite(c.getComponent<ui::Canvas>()->scaleFactor()));
    EXPECT_GE(box.getComponent<ui::RectTransform>()->screenRect().w, 0.0f);
}

}  // namespace
