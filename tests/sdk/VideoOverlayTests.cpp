/*
 * Tests the video overlay alone: its countdown, its close button, and the single outcome each
 * video reports through a callback. The overlay belongs to the engine and is reused, so showing a
 * second video ends the first one.
 */
#include "tests/ui/UiTest.h"

#include "platform/core/GameTime.h"
#include "platform/sdk/VideoOverlay.h"
#include "platform/ui/Text.h"

#include <vector>

namespace {

using sdk::VideoOverlay;
using Outcome = VideoOverlay::Outcome;

class VideoOverlayTest : public testing_support::UiTest {
protected:
    std::vector<Outcome> ended;
    // Every outcome is added to the same list, so its length shows whether a video reported twice.
    VideoOverlay& show(double seconds) {
        VideoOverlay& o = VideoOverlay::of(engine);
        o.show("Test network", seconds, [this](Outcome out) { ended.push_back(out); });
        return o;
    }
    std::string countdown() { return engine.findByPath("Video Ad/Video/Countdown")->getComponent<ui::Text>()->text; }
};

TEST_F(VideoOverlayTest, CountsDownInRealTimeWhileTheGameIsPausedAndFinishesOnce) {
    engine.time().setTimeScale(core::GameTime::kPausedScale);
    VideoOverlay& o = show(5);
    stepFrames(1);
    EXPECT_EQ(countdown(), "Reward in 5 s");
    stepSeconds(2.0);
    EXPECT_EQ(countdown(), "Reward in 3 s");
    EXPECT_TRUE(ended.empty());
    // 2.0 s and 3.1 s make 5.1 s, just past the end of the 5 s video.
    stepSeconds(3.1);
    EXPECT_FALSE(o.isShown());
    // Gives a second report time to appear before the list is compared.
    stepSeconds(1);
    EXPECT_EQ(ended, std::vector<Outcome>{Outcome::Finished});
}

TEST_F(VideoOverlayTest, TheCloseButtonSkipsAndTheGameBehindTakesNoTaps) {
    core::GameObject& game = canvas("Game");
    button("Play", game, {1920, 1080});
    VideoOverlay& o = show(5);
    stepFrames(1);
    tap({640, 360});
    EXPECT_TRUE(takeClicks().empty());
    ASSERT_TRUE(ui.press(*engine.findByPath("Video Ad/Video/Close")));
    stepFrames(1);
    EXPECT_FALSE(o.isShown());
    EXPECT_EQ(ended, std::vector<Outcome>{Outcome::Skipped});
    tap({640, 360});
    EXPECT_EQ(takeClicks(), std::vector<std::string>{"Play"});
}

TEST_F(VideoOverlayTest, ANewVideoOverAShownOneSkipsTheOldOne) {
    show(5);
    stepFrames(1);
    show(5);
    // The old video is reported at once, inside the second show call and without a frame in
    // between.
    EXPECT_EQ(ended, std::vector<Outcome>{Outcome::Skipped});
    // Ends the new video, which must report its own outcome and not repeat the old one's.
    VideoOverlay::of(engine).fail();
    EXPECT_EQ(ended, (std::vector<Outcome>{Outcome::Skipped, Outcome::Failed}));
    EXPECT_EQ(engine.findObjectsOfType<VideoOverlay>(true).size(), 1u);
}

}  // namespace
