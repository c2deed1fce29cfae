#include "tests/render/GlFixture.h"
#include "tests/sdk/MenuStandIn.h"
#include "tests/sdk/SdkScratch.h"

#include "platform/sdk/AchievementsPanel.h"
#include "platform/sdk/PanelKit.h"
#include "platform/sdk/PopupNotice.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <filesystem>
#include <string>

namespace {

using K = sdk::PanelKit;

class AchievementsPanelScreenshotTest : public GlFixture {
protected:
    sdk_test::SdkScratch scratch;
    ui::Rect rect(const std::string& path) { return *uiSystem->rectOf(*engine.findByPath(path)); }
    // Pixels of the rect within `tolerance` of the colour.
    int count(const ui::Rect& r, glm::vec4 colour, int tolerance = 30) const {
        int n = 0;
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x)
            for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
                n += distance(at(x, y), rgb(glm::vec3(colour))) < tolerance ? 1 : 0;
        return n;
    }
};

TEST_F(AchievementsPanelScreenshotTest, RowsShowBadgesProgressAndTheCloseButtonOverTheGame) {
    ASSERT_NO_FATAL_FAILURE(openWindow(1280, 720));
    sdk_test::MenuStandIn::build(engine, 500);

    sdk::AchievementsPanel::of(engine).show("Driver", {{"First Slide", "Finish your first level.", 100},
                                                       {"Cold Hands", "Finish all ten snow levels.", 40},
                                                       {"Vine Runner", "Finish all ten jungle levels.", 0},
                                                       {"Dune Painter", "Finish all ten desert levels.", 0},
                                                       {"Full Garage", "Own every car in the garage.", 0}});
    sdk::PopupNotice::of(engine).show("Achievement unlocked: First Slide", sdk::GameServices::Gravity::Bottom);
    stepFrames(2);
    ASSERT_NO_FATAL_FAILURE(draw());
    std::string error;
    for (const std::filesystem::path& dir : {scratch.root(), sdk_test::SdkScratch::artifacts()}) {
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(render::Screenshot::save(dir / "achievements-panel.png", size, &error)) << error;
    }

    // The backdrop dims the bright menu in the corners.
    EXPECT_LT(at(4, 4).b, 0.7f * 255 * 0.5f);
    const ui::Rect card = rect("Achievements/Card");
    EXPECT_LE(distance(at(glm::vec2(card.x + 12.0f, card.center().y)), rgb(glm::vec3(K::kCard))), 3);
    // Five rows inside the card, top to bottom.
    const ui::Rect first = rect("Achievements/Card/Rows/Row 0");
    const ui::Rect last = rect("Achievements/Card/Rows/Row 4");
    EXPECT_GT(first.y, card.y);
    EXPECT_LT(last.y + last.h, card.y + card.h);
    // The unlocked badge is an accent medal; a locked one has none of the accent.
    const ui::Rect badgeOn = rect("Achievements/Card/Rows/Row 0/Badge");
    const ui::Rect badgeOff = rect("Achievements/Card/Rows/Row 2/Badge");
    EXPECT_GT(count(badgeOn, K::kAccent), static_cast<int>(badgeOn.w * badgeOn.h * 0.3f));
    EXPECT_EQ(count(badgeOff, K::kAccent), 0);
    // The bar of the 40 % row is filled to about 40 % of its width.
    const ui::Rect bar = rect("Achievements/Card/Rows/Row 1/Bar");
    const ui::Rect fill = rect("Achievements/Card/Rows/Row 1/Bar/Fill");
    EXPECT_NEAR(fill.w / bar.w, 0.4f, 0.01f);
    EXPECT_GT(count(fill, K::kAccent, 40), static_cast<int>(fill.w * fill.h * 0.5f));
    // Close sits in the card's top-right corner.
    const ui::Rect close = rect("Achievements/Close");
    EXPECT_GT(close.x, card.center().x);
    EXPECT_LT(close.y, first.y);
    // The notice is a banner at the bottom centre, over the backdrop.
    const ui::Rect banner = rect("Popup Notice/Banner");
    EXPECT_GT(banner.y, card.y + card.h);
    EXPECT_NEAR(banner.center().x, 640.0f, 0.5f);
}

}  // namespace
