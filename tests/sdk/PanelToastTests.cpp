/*
 * Shows messages through PanelToast and steps the engine to see when the toast appears and hides,
 * where it sits and how it is replaced. The fixture looks the toast up by its object paths, so
 * shown() and label() may be called only after a first show has built it.
 */
#include "tests/ui/UiTest.h"

#include "platform/core/GameTime.h"
#include "platform/sdk/PanelToast.h"
#include "platform/sdk/ToastView.h"
#include "platform/ui/Text.h"

#include <string>
#include <vector>

namespace {

using sdk::PanelToast;
using sdk::ToastView;

class PanelToastTest : public testing_support::UiTest {
protected:
    PanelToast toast{&engine};

    bool shown() { return engine.findByPath("Toast")->activeInHierarchy(); }
    std::string label() { return engine.findByPath("Toast/Pill/Label")->getComponent<ui::Text>()->text; }
};

// Real time, so a paused game (time scale 0.0001) does not keep a toast up.
TEST_F(PanelToastTest, ShowsForTwoSecondsOfRealTimeThenHides) {
    for (double scale : {1.0, core::GameTime::kPausedScale}) {
        SCOPED_TRACE(scale);
        engine.time().setTimeScale(scale);
        toast.show("Not enough coins");
        stepFrames(1);
        ASSERT_TRUE(shown());
        EXPECT_EQ(label(), "Not enough coins");
        // One frame plus 1.85 seconds is still short of two seconds; the further 0.2 brings it to
        // at least 2.05 and past the end.
        stepSeconds(1.85);
        EXPECT_TRUE(shown());
        stepSeconds(0.2);
        EXPECT_FALSE(shown());
    }
}

TEST_F(PanelToastTest, SitsAtTheBottomCentreAndLetsTapsThrough) {
    core::GameObject& game = canvas("Game");
    button("Under", game, {1920, 1080});
    toast.show("Saved");
    stepFrames(1);
    const ui::Rect pill = *ui.rectOf(*engine.findByPath("Toast/Pill"));
    EXPECT_NEAR(pill.center().x, 640.0f, 0.5f);
    // y grows downwards in the 720 high window, so the pill must start below 540 and end above the
    // lower edge.
    EXPECT_GT(pill.y, 720.0f * 0.75f);
    EXPECT_LT(pill.y + pill.h, 720.0f);
    tap(pill.center());
    EXPECT_EQ(takeClicks(), std::vector<std::string>{"Under"});
}

TEST_F(PanelToastTest, ANewToastReplacesTheOldOneAndGetsItsOwnTwoSeconds) {
    toast.show("First");
    stepSeconds(1.5);
    toast.show("Second");
    // 2.5 seconds after "First" but just 1.0 after "Second", so a toast still up proves that the
    // time started over. Another 1.1 makes 2.1, and it is gone.
    stepSeconds(1.0);
    ASSERT_TRUE(shown());
    EXPECT_EQ(label(), "Second");
    stepSeconds(1.1);
    EXPECT_FALSE(shown());
    EXPECT_EQ(engine.findObjectsOfType<ToastView>(true).size(), 1u);
}

TEST_F(PanelToastTest, ALongMessageGetsAWiderPillThanAShortOne) {
    toast.show("OK");
    stepFrames(1);
    const float shortWidth = ui.rectOf(*engine.findByPath("Toast/Pill"))->w;
    toast.show("Your playlist was saved and will be there the next time you start the game");
    stepFrames(1);
    const ui::Rect longPill = *ui.rectOf(*engine.findByPath("Toast/Pill"));
    EXPECT_GT(longPill.w, shortWidth * 2);
    // However long the message, the pill may not be wider than the 1280 wide window.
    EXPECT_LE(longPill.w, 1280.0f);
}

}  // namespace
