#include "tests/render/GlFixture.h"
#include "tests/sdk/MenuStandIn.h"
#include "tests/sdk/SdkScratch.h"

#include "platform/sdk/PanelKit.h"
#include "platform/sdk/PanelShare.h"
#include "platform/sdk/PanelToast.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <filesystem>
#include <string>

namespace {

class SharePanelScreenshotTest : public GlFixture {
protected:
    sdk_test::SdkScratch scratch;

    void save(const std::string& name) {
        ASSERT_NO_FATAL_FAILURE(draw());
        std::string error;
        for (const std::filesystem::path& dir : {scratch.root(), sdk_test::SdkScratch::artifacts()}) {
            std::filesystem::create_directories(dir);
            ASSERT_TRUE(render::Screenshot::save(dir / name, size, &error)) << error;
        }
    }
    ui::Rect rect(const char* path) { return *uiSystem->rectOf(*engine.findByPath(path)); }
    // How many pixels in the rect are close to white.
    int whitePixels(const ui::Rect& r) {
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x)
                n += distance(at(x, y), {255, 255, 255}) < 40 ? 1 : 0;
        return n;
    }
};

TEST_F(SharePanelScreenshotTest, TheShareSheetDrawsOverTheGameWithTheTextOnItsTwoLines) {
    ASSERT_NO_FATAL_FAILURE(openWindow(1280, 720));
    sdk_test::MenuStandIn::build(engine, 0);

    sdk::PanelShare share(&engine);
    share.setClipboard([](const std::string&, std::string* why) {
        *why = "the clipboard needs a window, and this run has none";
        return false;
    });
    sdk::PanelToast toast(&engine);
    share.shareText("Kestrova\nhttps://play.google.com/store/apps/details?id=com.quillmoorgames.kestrova");
    stepFrames(1);
    ASSERT_TRUE(uiSystem->press(*engine.findByPath("Share Panel/Card/Copy")));
    toast.show("Link ready to share");
    stepFrames(1);
    ASSERT_NO_FATAL_FAILURE(save("share-panel.png"));

    // The card is drawn in its colour; the menu around it shows dimmed.
    const ui::Rect card = rect("Share Panel/Card");
    EXPECT_LE(distance(at(glm::vec2(card.x + 12.0f, card.center().y)), rgb(glm::vec3(sdk::PanelKit::kCard))), 3);
    const glm::ivec3 outside = at(4, 4);
    EXPECT_GT(outside.b, outside.r + 20);
    EXPECT_LT(outside.b, 140);
    // The line feed holds: the title alone on the first line, the link on the next one, so
    // only the second line has ink in the right half of the box.
    const ui::Rect text = rect("Share Panel/Card/Message/Text");
    const float line = text.h / 6.0f;
    const ui::Rect firstLine{text.x, text.y, text.w, line};
    const ui::Rect secondLine{text.x, text.y + line, text.w, line};
    EXPECT_GT(whitePixels(firstLine), 100);
    EXPECT_LT(whitePixels({text.x + text.w * 0.4f, text.y, text.w * 0.6f, line}), 3);
    EXPECT_GT(whitePixels({text.x + text.w * 0.4f, text.y + line, text.w * 0.6f, line}), 100);
    EXPECT_GT(whitePixels(secondLine), whitePixels(firstLine));
    // The warning colour of the status line says the copy did not happen.
    const ui::Rect status = rect("Share Panel/Card/Status");
    int warm = 0;
    for (int x = static_cast<int>(status.x); x < static_cast<int>(status.x + status.w); ++x)
        for (int y = static_cast<int>(status.y); y < static_cast<int>(status.y + status.h); ++y)
            warm += distance(at(x, y), rgb(glm::vec3(sdk::PanelKit::kWarning))) < 30 ? 1 : 0;
    EXPECT_GT(warm, 50);
}

}  // namespace
