#include "tests/ui/UiTest.h"

#include "platform/ui/ScrollView.h"

#include <string>
#include <vector>

namespace {

// A 400 x 300 list of twenty 50-unit rows 10 apart, at scale 1, with a thumb in a track beside
// it; every row is a button that records its clicks.
class Scroll : public testing_support::UiTest {
protected:
    static constexpr int kRows = 20;
    core::GameObject* view = nullptr;
    core::GameObject* rows = nullptr;
    ui::ScrollView* scroll = nullptr;
    ui::RectTransform* thumb = nullptr;

    void SetUp() override {
        UiTest::SetUp();
        ui.setScreenSize(1920, 1080);
        core::GameObject& c = canvas("Canvas");
        view = &panel("View", c, {0.5f, 0.5f}, {0, 0}, {400, 300});
        rows = &make("Rows", view);
        rows->addComponent<ui::RectTransform>().stretch();
        for (int i = 0; i < kRows; ++i) {
            const std::string name = "Row" + std::to_string(i);
            core::GameObject& row = make(name.c_str(), rows);
            row.addComponent<ui::RectTransform>().sizeDelta = {400, 50};
            row.addComponent<ui::Image>();
            row.addComponent<ui::Button>().onClick.addListener([this, name] { clicks.push_back(name); });
        }
        scroll = &view->addComponent<ui::ScrollView>();
        scroll->content = *rows;
        scroll->rowHeight = 50;
        scroll->spacing = 10;
        scroll->wheelStep = 100;
        core::GameObject& track = panel("Track", c, {0.5f, 0.5f}, {220, 0}, {20, 300});
        core::GameObject& knob = make("Thumb", &track);
        thumb = &knob.addComponent<ui::RectTransform>();
        thumb->anchorMin = {0, 0};
        thumb->anchorMax = {1, 1};
        thumb->sizeDelta = {0, 0};
        knob.addComponent<ui::Image>();
        scroll->thumb = *thumb;
        stepFrames(1);
    }

    core::GameObject& row(int i) const { return rows->child(static_cast<std::size_t>(i)); }
    std::string inView() const {
        std::string out;
        for (const core::GameObject* r : scroll->rowsInView()) out += (out.empty() ? "" : " ") + r->name();
        return out;
    }
    // The top of the list in window pixels.
    static constexpr float kTop = 540.0f - 150.0f;
};

TEST_F(Scroll, OnlyRowsReachingIntoTheViewAreLaidOutAndTakeTaps) {
    struct Case {
        float offset;
        float kept;  // the offset after layout keeps the list in view
        const char* rows;
    };
    const Case cases[] = {
        {0, 0, "Row0 Row1 Row2 Row3 Row4"},     {130, 130, "Row2 Row3 Row4 Row5 Row6 Row7"},
        {175, 175, "Row3 Row4 Row5 Row6 Row7"},  // 170..180 is the gap under Row2
        {-40, 0, "Row0 Row1 Row2 Row3 Row4"},   {5000, 20 * 50 + 19 * 10 - 300, "Row15 Row16 Row17 Row18 Row19"},
    };
    // Rows 10 and up have never been in view: never placed.
    EXPECT_FALSE(row(10).getComponent<ui::RectTransform>()->laidOut());
    EXPECT_EQ(row(10).getComponent<ui::Image>()->screenRect().w, 0.0f);
    for (const Case& k : cases) {
        scroll->setOffset(k.offset);
        stepFrames(1);
        SCOPED_TRACE(k.offset);
        EXPECT_FLOAT_EQ(scroll->offset(), k.kept);
        EXPECT_EQ(inView(), k.rows);
        for (int i = 0; i < kRows; ++i) {
            const bool shown = scroll->inView(row(i));
            const auto rect = ui.rectOf(row(i));
            ASSERT_EQ(rect.has_value(), shown) << i;
            if (shown) {
                EXPECT_FLOAT_EQ(rect->y, kTop + static_cast<float>(i) * 60.0f - k.kept) << i;
            }
        }
        // A tap on the view's middle reaches the row drawn there, and only that one.
        const int middle = static_cast<int>((k.kept + 150.0f) / 60.0f);
        const float y = kTop + static_cast<float>(middle) * 60.0f - k.kept + 25.0f;
        tap({960, y});
        EXPECT_EQ(takeClicks(), std::vector<std::string>{"Row" + std::to_string(middle)});
    }
    // A culled row cannot be pressed where it was last seen.
    EXPECT_FALSE(ui.press(row(0)));
}

TEST_F(Scroll, TheWheelDragsAndTheThumbScrollAndADragClicksNothing) {
    const glm::vec2 inside{960, kTop + 100};
    ui.wheel(inside, -2.0f);  // towards the player: down the list
    stepFrames(1);
    EXPECT_FLOAT_EQ(scroll->offset(), 200.0f);
    ui.wheel(inside, 1.0f);
    stepFrames(1);
    EXPECT_FLOAT_EQ(scroll->offset(), 100.0f);
    // Outside the list the wheel scrolls nothing.
    ui.wheel({100, 100}, -3.0f);
    stepFrames(1);
    EXPECT_FLOAT_EQ(scroll->offset(), 100.0f);

    // Dragging the list up by 80 pixels moves it 80 units on; the row it started on is not clicked.
    ui.pointerDown(inside);
    ui.pointerMove(inside + glm::vec2(0, -40));
    ui.pointerMove(inside + glm::vec2(0, -80));
    ui.pointerUp(inside + glm::vec2(0, -80));
    stepFrames(1);
    EXPECT_FLOAT_EQ(scroll->offset(), 180.0f);
    EXPECT_TRUE(takeClicks().empty());
    // A press that hardly moves is still a tap.
    tap(inside);
    EXPECT_EQ(takeClicks().size(), 1u);

    // The thumb covers the view's share of its track and follows the offset.
    const float content = 20 * 50 + 19 * 10;
    EXPECT_NEAR(thumb->anchorMin.y, 180.0f / content, 1e-6f);
    EXPECT_NEAR(thumb->anchorMax.y, 480.0f / content, 1e-6f);
    // Dragging it 30 pixels down its 300-pixel track moves the list a tenth of its height.
    const glm::vec2 onThumb = ui.rectOf(thumb->gameObject())->center();
    ui.pointerDown(onThumb);
    ui.pointerMove(onThumb + glm::vec2(0, 30));
    ui.pointerUp(onThumb + glm::vec2(0, 30));
    stepFrames(1);
    EXPECT_NEAR(scroll->offset(), 180.0f + content / 10.0f, 1e-3f);

    // A list that fits has no thumb to show.
    for (int i = 19; i >= 4; --i) engine.destroy(row(i));
    stepFrames(2);
    EXPECT_FLOAT_EQ(scroll->offset(), 0.0f);
    EXPECT_FALSE(thumb->gameObject().activeSelf());
}

TEST_F(Scroll, ScrollingToARowShowsItWhole) {
    scroll->scrollToRow(12);
    stepFrames(1);
    EXPECT_FLOAT_EQ(scroll->offset(), 12 * 60 + 50 - 300);
    EXPECT_TRUE(scroll->inView(row(12)));
    scroll->scrollToRow(13);  // one row on: the least move that shows it
    stepFrames(1);
    EXPECT_FLOAT_EQ(scroll->offset(), 13 * 60 + 50 - 300);
    scroll->scrollToRow(10);  // already whole in view: nothing moves
    stepFrames(1);
    EXPECT_FLOAT_EQ(scroll->offset(), 13 * 60 + 50 - 300);
    scroll->scrollToRow(2);
    stepFrames(1);
    EXPECT_FLOAT_EQ(scroll->offset(), 120.0f);
}

}  // namespace
