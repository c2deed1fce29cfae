#include "tests/render/GlFixture.h"
#include "tests/sdk/MenuStandIn.h"
#include "tests/sdk/SdkScratch.h"

#include "platform/sdk/PanelKit.h"
#include "platform/sdk/VideoOverlay.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <filesystem>
#include <string>

namespace {

class VideoOverlayScreenshotTest : public GlFixture {
protected:
    sdk_test::SdkScratch scratch;
    ui::Rect rect(const char* path) { return *uiSystem->rectOf(*engine.findByPath(path)); }
};

TEST_F(VideoOverlayScreenshotTest, TheVideoCoversTheGameWithItsCountdownAndCloseButton) {
    ASSERT_NO_FATAL_FAILURE(openWindow(1280, 720));
    sdk_test::MenuStandIn::build(engine, 500);

    // The outcome is ignored because the video must not end here: after 1.5 of its 5 seconds it is
    // still on screen.
    sdk::VideoOverlay::of(engine).show("Video ad network (simulated)", 5, [](sdk::VideoOverlay::Outcome) {});
    stepSeconds(1.5);
    ASSERT_NO_FATAL_FAILURE(draw());
    std::string error;
    for (const std::filesystem::path& dir : {scratch.root(), sdk_test::SdkScratch::artifacts()}) {
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(render::Screenshot::save(dir / "video-overlay.png", size, &error)) << error;
    }

    // Even the corners, outside the video's card, hide the bright menu.
    const glm::ivec3 corner = at(4, 4);
    EXPECT_LT(corner.b, 30);
    const ui::Rect video = rect("Video Ad/Video");
    EXPECT_LE(distance(at(glm::vec2(video.x + 30.0f, video.center().y)), rgb(glm::vec3(sdk::PanelKit::kCard))), 3);
    // The countdown is drawn in the accent colour.
    const ui::Rect countdown = rect("Video Ad/Video/Countdown");
    // Text edges blend with the background, so pixels within a colour distance of 30 are counted
    // instead of looking for exact matches.
    int accent = 0;
    for (int x = static_cast<int>(countdown.x); x < static_cast<int>(countdown.x + countdown.w); ++x)
        for (int y = static_cast<int>(countdown.y); y < static_cast<int>(countdown.y + countdown.h); ++y)
            accent += distance(at(x, y), rgb(glm::vec3(sdk::PanelKit::kAccent))) < 30 ? 1 : 0;
    EXPECT_GT(accent, 50);
    EXPECT_GT(rect("Video Ad/Video/Close").x, video.center().x);
}

}  // namespace
