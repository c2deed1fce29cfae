/*
 * Checks that layout places again just what a change affects, and that the resulting rects, hit
 * tests and draw order are still right. Tests let a frame pass so that the layout count falls to
 * 0, make one change, step a frame, then compare the count and the window-pixel rects with values
 * worked out by hand. The first fixture uses a small tree that can be rebuilt within a test; the
 * second uses a long scrolling list, where only rows in view should cost anything. Changes take
 * effect in the next frame, so reading a rect before stepping would give the old one.
 */
#include "tests/ui/UiTest.h"

#include "platform/core/Engine.h"
#include "platform/ui/Animator.h"
#include "platform/ui/CanvasFit.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"

#include <glm/gtc/constants.hpp>

#include <functional>
#include <optional>
#include <string>

namespace {

// A 600 x 300 panel centred in a 1280 x 720 window (scale 2/3, so window pixels are 2/3 of the
// units below) holding a 150 x 60 item pinned by its top-left corner 30, 15 from the panel's,
// which holds a label. Layout keeps each rect until something it is placed from changes.
class ChangedLayout : public testing_support::UiTest {
protected:
    core::GameObject* root = nullptr;
    core::GameObject* panelObject = nullptr;
    core::GameObject* item = nullptr;
    core::GameObject* label = nullptr;

    void SetUp() override {
        UiTest::SetUp();
        build();
    }

    // Also called in the middle of a test, after the old root was destroyed. It resets the window
    // size because a case may have changed it, and points the fixture's members at the new tree.
    void build() {
        ui.setScreenSize(1280, 720);
        root = &canvas("Canvas");
        panelObject = &panel("Panel", *root, {0.5f, 0.5f}, {0, 0}, {600, 300});
        item = &panel("Item", *panelObject, {0, 0}, {30, 15}, {150, 60});
        label = &make("Label", item);
        label->addComponent<ui::RectTransform>().stretch();
        // This first frame places the whole tree, so a test that needs a count of 0 must step once
        // more.
        stepFrames(1);
    }

    // The object must have a RectTransform, as the result is dereferenced unchecked.
    ui::RectTransform& rectOn(core::GameObject& o) { return *o.getComponent<ui::RectTransform>(); }
};

void expectRect(const std::optional<ui::Rect>& got, const ui::Rect& want, const std::string& what) {
    // ASSERT leaves only this helper, which keeps the empty optional from being read; the calling
    // test carries on.
    ASSERT_TRUE(got.has_value()) << what;
    EXPECT_NEAR(got->x, want.x, 0.01f) << what;
    EXPECT_NEAR(got->y, want.y, 0.01f) << what;
    EXPECT_NEAR(got->w, want.w, 0.01f) << what;
    EXPECT_NEAR(got->h, want.h, 0.01f) << what;
}

struct Change {
    const char* what;
    // Reads the fixture's pointers when called, not when the table is made, because build()
    // replaces the objects before each case.
    std::function<void()> apply;
    // The item's rect after the next frame, in window pixels.
    ui::Rect item;
};

TEST_F(ChangedLayout, EachKindOfChangeIsPickedUpAfterAFrameOfNoChanges) {
    // The panel is 400 x 200 px and centred, so its corner is at (440, 260). The item's offset of
    // 30, 15 adds 20, 10 px, and its 150 x 60 size becomes 100 x 40.
    const ui::Rect start{460, 270, 100, 40};
    const Change changes[] = {
        {"the item's position",
         [this] {
             rectOn(*item).anchoredPosition = {60, 15};
         },
         {480, 270, 100, 40}},
        {"the item's size",
         [this] {
             rectOn(*item).sizeDelta = {300, 60};
         },
         {460, 270, 200, 40}},
        {"the item's anchors",
         [this] {
             // The item now hangs from the panel's right edge: 440 + 400 + 20 = 860.
             rectOn(*item).anchorMin = rectOn(*item).anchorMax = {1, 0};
         },
         {860, 270, 100, 40}},
        {"the item's pivot",
         [this] {
             // The pivot stays at x 460 but is now the item's right edge, so its left edge is 460
             // - 100 = 360.
             rectOn(*item).pivot = {1, 0};
         },
         {360, 270, 100, 40}},
        {"the panel's position",
         [this] {
             rectOn(*panelObject).anchoredPosition = {150, 0};
         },
         {560, 270, 100, 40}},
        {"the panel's scale",
         [this] {
             // The panel grows about its centre (640, 360), doubling the item's distance from it:
             // 640 - 2 x 180 = 280 and 360 - 2 x 90 = 180.
             panelObject->transform().setLocalScale({2, 2, 1});
         },
         {280, 180, 200, 80}},
        {"the item's own scale",
         [this] {
             // Scaling happens about the item's own top-left pivot, so the corner stays put and
             // only the size halves.
             item->transform().setLocalScale({0.5f, 0.5f, 1});
         },
         {460, 270, 50, 20}},
        {"the window's size", [this] { ui.setScreenSize(1920, 1080); }, {690, 405, 150, 60}},
        {"the canvas's reference resolution",
         [this] {
             // The reference now equals the window, so the scale is 1: the panel's corner is at
             // (340, 210) and the item's at (370, 225).
             root->getComponent<ui::Canvas>()->referenceResolution = {1280, 720};
         },
         {370, 225, 150, 60}},
        {"the item moved to the canvas", [this] { item->setParent(root); }, {20, 10, 100, 40}},
        {"the item moved while its panel was hidden",
         [this] {
             // A frame passes after hiding and another after moving, so the move goes by while the
             // panel is not shown. It must still be noticed once the panel returns.
             panelObject->setActive(false);
             stepFrames(1);
             rectOn(*item).anchoredPosition = {60, 15};
             stepFrames(1);
             panelObject->setActive(true);
         },
         {480, 270, 100, 40}},
        {"an animation moving the item",
         [this] {
             ui::Animator& a = item->addComponent<ui::Animator>();
             ui::Animator::Clip slide;
             slide.name = "Slide";
             // A single key holds x at 90 units, which is 60 px from the panel's edge at 440.
             slide.tracks.push_back({"", ui::Animator::Property::PositionX, {{0, 90}}});
             a.addClip(slide);
         },
         {500, 270, 100, 40}},
    };
    for (const Change& c : changes) {
        // Each case starts from a new tree, so one change cannot affect the next expectation.
        engine.destroy(*root);
        build();
        stepFrames(1);
        // Without a count of 0 here, the checks below would also pass for a layout that places
        // everything every frame.
        ASSERT_EQ(ui.lastLayoutCount(), 0u) << c.what;
        expectRect(ui.rectOf(*item), start, c.what);
        c.apply();
        stepFrames(1);
        EXPECT_GT(ui.lastLayoutCount(), 0u) << c.what;
        expectRect(ui.rectOf(*item), c.item, c.what);
        // The label fills the item wherever it went.
        expectRect(ui.rectOf(*label), c.item, std::string(c.what) + ": the label");
        // A change must be settled in one frame; a count here would mean that something keeps
        // marking itself as changed.
        stepFrames(1);
        EXPECT_EQ(ui.lastLayoutCount(), 0u) << c.what << ": the frame after";
    }
}

TEST_F(ChangedLayout, ATurnIsPickedUpThoughTheRectStays) {
    stepFrames(1);
    item->transform().setLocalEulerAngles({0, 0, 30});
    stepFrames(1);
    // The item and its label: the label takes over the turn, while screenRect still gives the rect
    // as it was before turning.
    EXPECT_EQ(ui.lastLayoutCount(), 2u);
    EXPECT_NEAR(rectOn(*item).screenRotation(), glm::radians(30.0f), 1e-4f);
    EXPECT_NEAR(rectOn(*label).screenRotation(), glm::radians(30.0f), 1e-4f);
    EXPECT_NEAR(label->getComponent<ui::RectTransform>()->screenRect().x, 460.0f, 0.01f);
}

TEST_F(ChangedLayout, OnlyTheChangedRectAndWhatItHoldsArePlacedAgain) {
    for (int i = 0; i < 50; ++i) panel(("Other" + std::to_string(i)).c_str(), *panelObject, {0, 0}, {0, 0}, {10, 10});
    stepFrames(1);
    EXPECT_EQ(ui.lastLayoutCount(), 50u) << "the new ones";
    stepFrames(1);
    EXPECT_EQ(ui.lastLayoutCount(), 0u);
    rectOn(*item).anchoredPosition.y = 45;
    stepFrames(1);
    EXPECT_EQ(ui.lastLayoutCount(), 2u) << "the item and its label";
    // Written again with the value it already has: nothing to do.
    rectOn(*item).anchoredPosition.y = 45;
    stepFrames(1);
    EXPECT_EQ(ui.lastLayoutCount(), 0u);
    rectOn(*panelObject).sizeDelta.x = 900;
    stepFrames(1);
    // The panel, the item, its label and the 50 others.
    EXPECT_EQ(ui.lastLayoutCount(), 53u) << "the panel and everything in it";
}

TEST_F(ChangedLayout, AddedRemovedAndReorderedGraphicsAreDrawnAndHitAsTheyNowAre) {
    stepFrames(1);
    const glm::vec2 onItem{470, 280};
    // The label covers the item but has no graphic yet, so the hit goes to the item.
    EXPECT_EQ(ui.hitTest(onItem), item);
    // A new element over the item takes the tap at once.
    core::GameObject& cover = panel("Cover", *panelObject, {0, 0}, {30, 15}, {150, 60});
    stepFrames(1);
    EXPECT_EQ(ui.hitTest(onItem), &cover);
    // Moved under the item, it is drawn below and the item takes the tap again.
    cover.setSiblingIndex(0);
    stepFrames(1);
    EXPECT_EQ(ui.lastLayoutCount(), 0u) << "a new order places nothing";
    EXPECT_EQ(ui.hitTest(onItem), item);
    // A graphic added to an element that kept its place gets that place.
    ui::Image& badge = label->addComponent<ui::Image>();
    stepFrames(1);
    EXPECT_EQ(ui.hitTest(onItem), label);
    EXPECT_NEAR(badge.screenRect().x, 460.0f, 0.01f);
    EXPECT_NEAR(badge.screenRect().w, 100.0f, 0.01f);
    // Gone: the tap falls through to what is under it.
    engine.destroy(*label);
    engine.destroy(*item);
    stepFrames(1);
    EXPECT_EQ(ui.hitTest(onItem), &cover);
}

TEST_F(ChangedLayout, ACanvasSwitchedOffAndOnOrMadeAgainIsLaidOut) {
    ui::Canvas& c = *root->getComponent<ui::Canvas>();
    c.setEnabled(false);
    stepFrames(1);
    EXPECT_TRUE(ui.canvasesInDrawOrder().empty());
    EXPECT_EQ(ui.hitTest({470, 280}), nullptr);
    // The window changes while the canvas is off, so switching it on must catch up with a size it
    // never saw.
    ui.setScreenSize(1920, 1080);
    stepFrames(1);
    c.setEnabled(true);
    stepFrames(1);
    expectRect(ui.rectOf(*item), {690, 405, 150, 60}, "after the canvas came back in a larger window");
    // A copy of the tree is a canvas of its own, placed in full.
    core::GameObject& copy = engine.clone(*root);
    stepFrames(1);
    // The copied tree has four objects: canvas, panel, item and label.
    EXPECT_GE(ui.lastLayoutCount(), 4u);
    expectRect(ui.rectOf(*copy.findChild("Panel/Item")), {690, 405, 150, 60}, "the copy's item");
    EXPECT_EQ(copy.findChild("Panel/Item")->getComponent<ui::RectTransform>()->canvas(),
              copy.getComponent<ui::Canvas>());
}

TEST_F(ChangedLayout, ACanvasInsideAnotherIsPartOfItUntilItMovesOut) {
    core::GameObject& inner = make("Inner", panelObject);
    inner.addComponent<ui::Canvas>().sortingOrder = 5;
    inner.addComponent<ui::RectTransform>().stretch();
    core::GameObject& chip = panel("Chip", inner, {0, 0}, {0, 0}, {30, 30});
    stepFrames(1);
    EXPECT_EQ(ui.canvasesInDrawOrder(), (std::vector<ui::Canvas*>{root->getComponent<ui::Canvas>()}));
    EXPECT_EQ(chip.getComponent<ui::RectTransform>()->canvas(), root->getComponent<ui::Canvas>());
    // While nested, the inner canvas fills the panel like a plain rect, so the chip sits at the
    // panel's corner.
    expectRect(ui.rectOf(chip), {440, 260, 20, 20}, "inside the panel");
    inner.setParent(nullptr);
    stepFrames(1);
    EXPECT_EQ(ui.canvasesInDrawOrder(),
              (std::vector<ui::Canvas*>{root->getComponent<ui::Canvas>(), inner.getComponent<ui::Canvas>()}));
    EXPECT_EQ(chip.getComponent<ui::RectTransform>()->canvas(), inner.getComponent<ui::Canvas>());
    // As a root, the inner canvas fills the window instead, which moves the chip to the window's
    // corner.
    expectRect(ui.rectOf(chip), {0, 0, 20, 20}, "a canvas of its own");
}

TEST_F(ChangedLayout, ASliderValueMovesItsFillAndHandle) {
    core::GameObject& s = panel("Slider", *root, {0, 0}, {0, 0}, {300, 30});
    ui::Slider& slider = s.addComponent<ui::Slider>();
    core::GameObject& fill = make("Fill", &s);
    ui::RectTransform& fillRect = fill.addComponent<ui::RectTransform>();
    fillRect.stretch();
    core::GameObject& handle = make("Handle", &s);
    ui::RectTransform& handleRect = handle.addComponent<ui::RectTransform>();
    handleRect.place({0, 0.5f}, {0, 0}, {30, 30});
    handleRect.pivot = {0.5f, 0.5f};
    slider.fillRect = fillRect;
    slider.handleRect = handleRect;
    slider.setValue(0.5f);
    // The first frame places the slider and its parts; the second shows that the slider does not
    // go on changing them.
    stepFrames(2);
    EXPECT_EQ(ui.lastLayoutCount(), 0u);
    EXPECT_NEAR(fillRect.screenRect().w, 100.0f, 0.01f);
    slider.setValue(0.75f);
    stepFrames(1);
    // Only the fill and the handle move. The slider is 200 px wide, so 0.75 puts the fill's width
    // and the handle's centre at 150.
    EXPECT_EQ(ui.lastLayoutCount(), 2u);
    EXPECT_NEAR(fillRect.screenRect().w, 150.0f, 0.01f);
    EXPECT_NEAR(handleRect.screenRect().center().x, 150.0f, 0.01f);
}

TEST_F(ChangedLayout, AFittedPanelFollowsItsContentAndTheWindow) {
    ui::CanvasFit& fit = root->addComponent<ui::CanvasFit>();
    fit.content = rectOn(*panelObject);
    fit.margins = {0, 0, 0, 0};
    stepFrames(2);
    EXPECT_EQ(ui.lastLayoutCount(), 0u);
    EXPECT_FLOAT_EQ(fit.factor(), 1.0f);
    // Content too wide for the window: the canvas's scale comes down, and everything follows.
    rectOn(*panelObject).sizeDelta = {3840, 300};
    stepFrames(1);
    // 3840 units at scale 2/3 would need 2560 px, twice the window, so the factor is 0.5 and the
    // total scale 1/3. The item's 30 units then become 10 px.
    EXPECT_NEAR(fit.factor(), 0.5f, 1e-4f);
    expectRect(ui.rectOf(*panelObject), {0, 310, 1280, 100}, "the panel");
    expectRect(ui.rectOf(*item), {10, 315, 50, 20}, "the item");
    // Wide enough for the content at the usual scale.
    ui.setScreenSize(7680, 1080);
    stepFrames(1);
    EXPECT_FLOAT_EQ(fit.factor(), 1.0f);
    stepFrames(1);
    // The fit must come to rest: a factor that altered the canvas every frame would keep the count
    // above 0.
    EXPECT_EQ(ui.lastLayoutCount(), 0u);
}

TEST_F(ChangedLayout, CanvasesAreFoundWhereverTheySitAndOnlyThisEnginesAreLaidOut) {
    // Deep under world objects that hold no UI, and under a hidden one.
    core::GameObject& world = make("World");
    core::GameObject& prop = make("Prop", &make("Group", &world));
    core::GameObject& deep = make("Deep", &prop);
    deep.addComponent<ui::Canvas>();
    core::GameObject& sign = panel("Sign", deep, {0, 0}, {0, 0}, {30, 30});
    core::GameObject& shed = make("Shed", &world);
    shed.setActive(false);
    core::GameObject& hidden = make("Hidden", &shed);
    hidden.addComponent<ui::Canvas>();
    core::GameObject& note = panel("Note", hidden, {0, 0}, {0, 0}, {30, 30});
    // Another engine's canvas is its own UI's business.
    core::Engine other;
    core::GameObject& elsewhere = other.createObject("Elsewhere");
    elsewhere.addComponent<ui::Canvas>();
    elsewhere.addComponent<ui::RectTransform>().stretch();
    stepFrames(1);
    expectRect(ui.rectOf(sign), {0, 0, 20, 20}, "the sign");
    EXPECT_FALSE(note.getComponent<ui::RectTransform>()->laidOut());
    EXPECT_FALSE(elsewhere.getComponent<ui::RectTransform>()->laidOut());
    shed.setActive(true);
    stepFrames(1);
    expectRect(ui.rectOf(note), {0, 0, 20, 20}, "the note once shown");
}

TEST_F(ChangedLayout, CanvasesOfTheSameOrderAreDrawnInSceneOrder) {
    core::GameObject& second = canvas("Second");
    core::GameObject& holder = make("Holder");
    core::GameObject& third = make("Third", &holder);
    third.addComponent<ui::Canvas>();
    stepFrames(1);
    const auto canvasOf = [](core::GameObject& o) { return o.getComponent<ui::Canvas>(); };
    // With equal sorting orders the scene tree decides, and a nested canvas takes its place from
    // its root, the holder.
    EXPECT_EQ(ui.canvasesInDrawOrder(), (std::vector<ui::Canvas*>{canvasOf(*root), canvasOf(second), canvasOf(third)}));
    // Made last, but now first among the roots; then the holder moves before the first canvas.
    second.setSiblingIndex(0);
    stepFrames(1);
    EXPECT_EQ(ui.canvasesInDrawOrder(), (std::vector<ui::Canvas*>{canvasOf(second), canvasOf(*root), canvasOf(third)}));
    holder.setSiblingIndex(0);
    stepFrames(1);
    EXPECT_EQ(ui.canvasesInDrawOrder(), (std::vector<ui::Canvas*>{canvasOf(third), canvasOf(second), canvasOf(*root)}));
}

// A list of a thousand rows in a 400 x 300 view at scale 1.
class ChangedList : public testing_support::UiTest {
protected:
    static constexpr int kRows = 1000;
    core::GameObject* rows = nullptr;
    ui::ScrollView* scroll = nullptr;

    void SetUp() override {
        UiTest::SetUp();
        ui.setScreenSize(1920, 1080);
        core::GameObject& c = canvas("Canvas");
        core::GameObject& view = panel("View", c, {0.5f, 0.5f}, {0, 0}, {400, 300});
        rows = &make("Rows", &view);
        rows->addComponent<ui::RectTransform>().stretch();
        for (int i = 0; i < kRows; ++i) {
            core::GameObject& row = make(("Row" + std::to_string(i)).c_str(), rows);
            row.addComponent<ui::RectTransform>().sizeDelta = {400, 50};
            row.addComponent<ui::Image>();
            core::GameObject& text = make("Text", &row);
            text.addComponent<ui::RectTransform>().stretch();
        }
        scroll = &view.addComponent<ui::ScrollView>();
        scroll->content = *rows;
        // Must match the rows' height of 50 set above; the 300-unit view then shows six rows.
        scroll->rowHeight = 50;
        stepFrames(1);
    }
};

TEST_F(ChangedList, AStillListPlacesNothingAndAScrollPlacesOnlyTheRowsInView) {
    stepFrames(1);
    EXPECT_EQ(ui.lastLayoutCount(), 0u);
    // 5000 units are 100 rows of 50, which brings row 100 to the view's top edge at 540 - 150 =
    // 390.
    scroll->scrollBy(5000);
    stepFrames(1);
    // Six rows in view, each with its text.
    EXPECT_EQ(ui.lastLayoutCount(), 12u);
    const core::GameObject& top = rows->child(100);
    ASSERT_TRUE(ui.rectOf(top).has_value());
    EXPECT_NEAR(ui.rectOf(top)->y, 540.0f - 150.0f, 0.01f);
    // A row scrolled out of view has no rect at all, rather than an outdated one.
    EXPECT_FALSE(ui.rectOf(rows->child(0)).has_value());
    stepFrames(1);
    EXPECT_EQ(ui.lastLayoutCount(), 0u);
    // A row hidden above the view moves every row after it up by one.
    rows->child(3).setActive(false);
    stepFrames(1);
    // Rows 101 to 106 now fill the view, each in a new place, so six rows and six texts are placed
    // again.
    EXPECT_EQ(ui.lastLayoutCount(), 12u);
    EXPECT_NEAR(ui.rectOf(rows->child(101))->y, 540.0f - 150.0f, 0.01f);
}

}  // namespace
