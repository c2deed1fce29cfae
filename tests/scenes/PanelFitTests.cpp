// The music panel, the file browser, the share sheet and the achievements screen keep every
// control inside windows from 9:21 portrait to 21:9 landscape, and the music panel's button
// toggles the panel through whatever covers it.
#include "tests/support/EngineFixture.h"

#include "platform/dialogs/FileBrowser.h"
#include "platform/sdk/AchievementsPanel.h"
#include "platform/sdk/SharePanel.h"
#include "platform/storage/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"
#include "scenes/MusicObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The name becomes the test's suffix, where googletest takes letters, digits and underscores and
// no two alike.
struct Window {
    const char* name;
    int width, height;
};
// googletest finds this by argument type and prints a failing window as 1080x2520 instead of its
// raw bytes.
void PrintTo(const Window& w, std::ostream* os) { *os << w.width << "x" << w.height; }

// Two shapes come at two sizes, 1080x2520 with 360x840 and 1920x1080 with 640x360, so a panel that
// suits the shape but not the smaller scale still fails.
const Window kWindows[] = {{"portrait_9_21", 1080, 2520},      {"portrait_9_21_small", 360, 840},
                           {"portrait_3_4", 1536, 2048},       {"landscape_16_9", 1920, 1080},
                           {"landscape_16_9_small", 640, 360}, {"landscape_21_9", 2520, 1080}};

// The UI system and the prefs are members here and die before the base class does, so TearDown
// unhooks both from the engine first, in the reverse of SetUp's order.
class PanelFit : public testing_support::EngineFixture, public testing::WithParamInterface<Window> {
protected:
    std::unique_ptr<storage::PrefsStore> prefs = storage::PrefsStore::openInMemory();
    ui::UiSystem ui{engine};

    void SetUp() override {
        engine.provide<storage::PrefsStore>(*prefs);
        engine.addSystem(ui);
        // Set before a test builds anything, so the panels meet the window under test from the
        // start.
        ui.setScreenSize(GetParam().width, GetParam().height);
    }
    void TearDown() override {
        engine.removeSystem(ui);
        engine.withdraw<storage::PrefsStore>(*prefs);
    }

    // Half a pixel of rounding is allowed at each edge: in a 360 wide window a control at x 300
    // may be 60.4 wide (360.4 against 360.5) but not 61. A rect without width or height fails, so
    // a collapsed control cannot pass as one that fits.
    bool inside(const ui::Rect& r) const {
        const glm::vec2 w = ui.screenSize();
        return r.w > 0 && r.h > 0 && r.x >= -0.5f && r.y >= -0.5f && r.x + r.w <= w.x + 0.5f && r.y + r.h <= w.y + 0.5f;
    }
    static std::string describe(const ui::Rect& r) {
        return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h);
    }

    // Every shown button and slider under `root`, and its card, lie wholly in the window;
    // returns how many controls there were.
    int expectAllInside(core::GameObject& root) {
        // Callers have just shown the panel, so the rects are brought up to date before they are
        // read.
        ui.layoutNow();
        int controls = 0;
        for (ui::Selectable* s : root.getComponentsInChildren<ui::Selectable>(false)) {
            // Hidden controls are neither checked nor counted. The callers' minimum counts
            // therefore catch a panel that shows too little, which would otherwise pass with
            // nothing to check.
            if (!s->gameObject().activeInHierarchy()) continue;
            const auto r = ui.rectOf(s->gameObject());
            // A control without a rect fails too, reported as "nowhere". EXPECT lets the loop go
            // on, so one run names all the controls that stick out.
            EXPECT_TRUE(r && inside(*r)) << root.name() << ": " << s->gameObject().name() << " at "
                                         << (r ? describe(*r) : "nowhere");
            ++controls;
        }
        // A root without a child of this name simply skips the card check.
        if (core::GameObject* card = root.findChild("Card")) {
            const auto r = ui.rectOf(*card);
            EXPECT_TRUE(r && inside(*r)) << root.name() << "'s card at " << (r ? describe(*r) : "nowhere");
        }
        return controls;
    }
};

TEST_P(PanelFit, TheMusicPanelKeepsEveryControlInsideAndClearOfItsButton) {
    // The menu's corner spot for the panel button, as the scenes make it.
    core::GameObject& canvasObject = engine.createObject("MenuCanvas");
    canvasObject.addComponent<ui::RectTransform>().stretch();
    canvasObject.addComponent<ui::Canvas>();
    core::GameObject& spot = engine.createObject("MusicButtonSpot", &canvasObject);
    spot.addComponent<ui::RectTransform>().place({1, 0}, {-40, 40}, {84, 84});
    core::GameObject& music = MusicObject::ensure(engine);
    ui::Button& button = MusicObject::panelButton(engine, spot);
    core::GameObject& panel = music.child(0);
    panel.setActive(true);
    EXPECT_GE(expectAllInside(panel), 12);
    // Nothing of the card covers the button.
    const ui::Rect b = *ui.rectOf(button.gameObject());
    const ui::Rect card = *ui.rectOf(*panel.findChild("Card"));
    // Being clear on one axis is enough, and touching edges count as clear: a card from x 100 to
    // 900 and a button starting at x 900 are apart.
    const bool apart = b.x >= card.x + card.w || b.x + b.w <= card.x || b.y >= card.y + card.h || b.y + b.h <= card.y;
    EXPECT_TRUE(apart) << "button " << describe(b) << ", card " << describe(card);
    // Portrait stacks the halves, landscape sets them side by side.
    const ui::Rect now = *ui.rectOf(*panel.findChild("Card/NowPlaying"));
    const ui::Rect list = *ui.rectOf(*panel.findChild("Card/PlayList"));
    // y grows downwards, so a larger y is lower. The 1.0f forgives rounding: with the first half
    // from y 200 to 800, the second may start at 799.
    if (GetParam().height > GetParam().width) EXPECT_GE(list.y, now.y + now.h - 1.0f);
    else EXPECT_GE(list.x, now.x + now.w - 1.0f);

    // A real tap on the button closes the open panel through its backdrop, and opens it again.
    for (bool shownAfter : {false, true}) {
        const glm::vec2 centre = b.center();
        ui.pointerDown(centre);
        ui.pointerUp(centre);
        stepFrames(1);
        // The panel is open when the loop starts, so the first tap must hide it and the second
        // show it.
        EXPECT_EQ(panel.activeSelf(), shownAfter);
    }
    // Elsewhere the backdrop still takes the tap: the panel stays.
    ui.pointerDown({2, static_cast<float>(GetParam().height) - 2});
    ui.pointerUp({2, static_cast<float>(GetParam().height) - 2});
    stepFrames(1);
    // The loop above left the panel open, so this shows that the tap in the bottom left corner did
    // not close it.
    EXPECT_TRUE(panel.activeSelf());
}

TEST_P(PanelFit, TheFileBrowserShareSheetAndAchievementsFitTheWindow) {
    dialogs::FileBrowser& browser = dialogs::FileBrowser::of(engine);
    browser.setFilters(true, {{"Music", {".mp3", ".wav"}}});
    browser.showLoadDialog(false, false, std::filesystem::temp_directory_path().string(), "Import Music", "Import");
    stepFrames(1);
    core::GameObject* dialog = engine.findByPath("**/File Dialog");
    // These two stop the test before the dereference below if the dialog was not found or is not
    // showing.
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->activeInHierarchy());
    EXPECT_GE(expectAllInside(*dialog), 4);
    browser.cancel();

    sdk::SharePanel& share = sdk::SharePanel::of(engine);
    share.show("I drifted 1500 points on snow level 1", nullptr);
    EXPECT_GE(expectAllInside(share.gameObject()), 2);
    share.close();

    sdk::AchievementsPanel& awards = sdk::AchievementsPanel::of(engine);
    std::vector<sdk::AchievementsPanel::Entry> entries;
    // The last value runs 0, 15, 30 up to 105, so the list covers an untouched entry as well as
    // one past 100.
    for (int i = 0; i < 8; ++i) entries.push_back({"Award " + std::to_string(i), "Drift a lot", i * 15.0});
    awards.show("Driver", entries);
    EXPECT_GE(expectAllInside(awards.gameObject()), 1);
    // The count above is met by any one control, so the close button is also looked up by name and
    // checked by itself.
    ASSERT_NE(awards.gameObject().findChild("Close"), nullptr);
    EXPECT_TRUE(inside(*ui.rectOf(*awards.gameObject().findChild("Close"))));
}

// Both tests run once per window, twelve in all, with names ending in, say, portrait_3_4.
INSTANTIATE_TEST_SUITE_P(Shapes, PanelFit, testing::ValuesIn(kWindows),
                         [](const testing::TestParamInfo<Window>& i) { return std::string(i.param.name); });

}  // namespace
