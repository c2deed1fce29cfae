/*
 * Checks a slider from the pointer to its value, its events and the layout of its fill and handle.
 * The fixture records value changes, presses, clicks and drag ends as strings in one list, so a
 * test can compare their order as well as their number. Pointer positions come from a helper that
 * maps a fraction of the bar to pixels, and the value follows that fraction over a range of 0 to
 * 10. Taking the events empties the list, so each comparison starts afresh.
 */
#include "tests/ui/UiTest.h"

#include "platform/ui/Slider.h"

#include <cmath>
#include <sstream>

namespace {

using Names = std::vector<std::string>;

// At 1920 x 1080 one reference unit is one pixel. The slider spans x 100..500, y 100..140,
// with a fill and a handle inside.
class SliderTest : public testing_support::UiTest {
protected:
    ui::Slider* slider = nullptr;
    ui::RectTransform* fill = nullptr;
    ui::RectTransform* handle = nullptr;
    Names events;

    void SetUp() override {
        // The base set-up adds the UI system to the engine, without which the frame stepped at the
        // end would lay nothing out.
        UiTest::SetUp();
        ui.setScreenSize(1920, 1080);
        core::GameObject& c = canvas("Canvas");
        core::GameObject& bar = panel("Volume", c, {0, 0}, {100, 100}, {400, 40});
        slider = &bar.addComponent<ui::Slider>();
        slider->maxValue = 10;
        core::GameObject& f = panel("Fill", bar, {0, 0}, {0, 0}, {0, 0});
        fill = f.getComponent<ui::RectTransform>();
        // With no size of its own, the fill is as wide as the gap between its anchors. It starts
        // empty at full height, and the slider widens it by moving anchorMax.x: 0.75 of a
        // 400-pixel bar gives 300.
        fill->anchorMin = {0, 0};
        fill->anchorMax = {0, 1};
        slider->fillRect = fill;
        handle = panel("Handle", bar, {0, 0.5f}, {0, 0}, {20, 40}).getComponent<ui::RectTransform>();
        // The builder put the pivot on the handle's left edge. Centring it makes the middle of the
        // handle, not its edge, sit on the value.
        handle->pivot = {0.5f, 0.5f};
        slider->handleRect = handle;
        slider->onValueChanged.push_back([this](float v) {
            // A stream drops trailing zeros, so 5.0f is recorded as "value 5", where
            // std::to_string would give "5.000000".
            std::ostringstream s;
            s << "value " << v;
            events.push_back(s.str());
        });
        slider->onPointerDown.addListener([this] { events.push_back("down"); });
        slider->onClick.addListener([this] { events.push_back("click"); });
        slider->onEndDrag.addListener([this] { events.push_back("endDrag"); });
        stepFrames(1);
    }
    // The height of 120 is the middle of the bar. Fractions beyond 1 are allowed and land outside
    // it: 1.5 gives x = 700.
    static glm::vec2 at(float fraction) { return {100 + 400 * fraction, 120}; }
    Names take() {
        Names out;
        out.swap(events);
        return out;
    }
};

TEST_F(SliderTest, DragSetsTheValueAndEndsWithEndDrag) {
    ui.pointerDown(at(0.25f));
    stepFrames(1);
    EXPECT_FLOAT_EQ(slider->value(), 2.5f);
    EXPECT_TRUE(slider->isPressed());
    // Both moves arrive before the next frame, yet each must give its own value event. The release
    // is at the last position, so it adds none, and a drag ends with endDrag in place of click.
    ui.pointerMove(at(0.5f));
    ui.pointerMove(at(0.75f));
    ui.pointerUp(at(0.75f));
    stepFrames(1);
    EXPECT_FLOAT_EQ(slider->value(), 7.5f);
    EXPECT_FALSE(slider->isPressed());
    EXPECT_EQ(take(), (Names{"down", "value 2.5", "value 5", "value 7.5", "endDrag"}));

    // The layout moved the fill and the handle to the value.
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.75f);
    EXPECT_FLOAT_EQ(handle->anchorMin.x, 0.75f);
    EXPECT_NEAR(fill->screenRect().w, 300.0f, 1e-3f);
    EXPECT_NEAR(handle->screenRect().center().x, at(0.75f).x, 1e-3f);

    // Dragging past the end stops at the maximum.
    ui.pointerDown(at(0.75f));
    ui.pointerMove(at(1.5f));
    ui.pointerUp(at(1.5f));
    stepFrames(1);
    EXPECT_FLOAT_EQ(slider->value(), 10.0f);
    EXPECT_EQ(take(), (Names{"down", "value 10", "endDrag"}));
}

TEST_F(SliderTest, ATapClicksAndSmallJitterIsNoDrag) {
    ui.pointerDown(at(0.25f));
    // Five pixels along the bar would be worth 0.125, so an unchanged 2.5 shows that movement too
    // small to be a drag is not applied to the value.
    ui.pointerMove(at(0.25f) + glm::vec2(5, 3));
    ui.pointerUp(at(0.25f) + glm::vec2(5, 3));
    stepFrames(1);
    EXPECT_FLOAT_EQ(slider->value(), 2.5f);
    EXPECT_EQ(take(), (Names{"down", "value 2.5", "click"}));

    // On the current value nothing changes, so no value event.
    tap(at(0.25f));
    EXPECT_EQ(take(), (Names{"down", "click"}));
}

TEST_F(SliderTest, ValuesAreClampedAndRoundedWhenWhole) {
    struct Case {
        bool whole;
        float set;
        float expected;
    };
    const Case cases[] = {
        {false, 4.4f, 4.4f},  {true, 4.4f, 4.0f},    {true, 4.6f, 5.0f},
        {false, -3.0f, 0.0f}, {false, 12.0f, 10.0f}, {true, 9.7f, 10.0f},
    };
    for (const Case& k : cases) {
        slider->wholeNumbers = k.whole;
        // Resets without an event, so each case starts from 0 and not from the previous result.
        slider->setValueWithoutNotify(0);
        slider->setValue(k.set);
        EXPECT_FLOAT_EQ(slider->value(), k.expected) << k.set << (k.whole ? " whole" : "");
        EXPECT_FLOAT_EQ(slider->normalizedValue(), k.expected / 10.0f);
    }
    take();

    slider->wholeNumbers = true;
    slider->setValueWithoutNotify(0);
    // 0.27 of the range is 2.7, which rounds to 3: pointer input goes through the same rounding as
    // setValue.
    tap(at(0.27f));
    EXPECT_FLOAT_EQ(slider->value(), 3.0f);
    EXPECT_EQ(take(), (Names{"down", "value 3", "click"}));

    // NaN compares false with everything, so an ordinary clamp would let it through. It has to be
    // refused separately, keeping the old value and sending no event.
    slider->setValue(NAN);
    EXPECT_FLOAT_EQ(slider->value(), 3.0f);
    EXPECT_TRUE(log.contains(core::LogLevel::Warning, "not a number"));
    EXPECT_TRUE(take().empty());
}

TEST_F(SliderTest, ANonInteractableSliderIgnoresThePointer) {
    slider->interactable = false;
    ui.pointerDown(at(0.25f));
    ui.pointerMove(at(0.75f));
    ui.pointerUp(at(0.75f));
    stepFrames(1);
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
    // Not even "down" is sent, so the press is ignored as a whole and not merely kept from
    // changing the value.
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(slider->currentTint(), slider->colors.disabled);
}

}  // namespace
