/*
 * Shares text through PanelShare and works the SharePanel that appears: what it shows, what its
 * Copy button hands to the clipboard and what status it then reports. The fixture replaces the
 * clipboard with a function that records the text, and two tests put the SDL clipboard back to try
 * it with and without video. The panel is found by its object paths under "Share Panel", so those
 * names are part of what the tests depend on.
 */
#include "tests/ui/UiTest.h"

#include "platform/core/Scene.h"
#include "platform/sdk/PanelShare.h"
#include "platform/sdk/SharePanel.h"
#include "platform/ui/Text.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using core::LogLevel;
using sdk::PanelShare;
using sdk::SharePanel;

const std::string kShared = "Kestrova\nhttps://play.google.com/store/apps/details?id=com.quillmoorgames.kestrova";

class PanelShareTest : public testing_support::UiTest {
protected:
    PanelShare share{&engine};
    std::vector<std::string> copied;

    void SetUp() override {
        UiTest::SetUp();
        // Returning true reports a successful copy, which is what makes the panel show its
        // "Copied" status. The error text is left untouched.
        share.setClipboard([this](const std::string& text, std::string*) {
            copied.push_back(text);
            return true;
        });
    }

    // A wrong path is reported as a failure here, but the function still dereferences the result,
    // so the path must exist once a panel has been shared.
    core::GameObject& at(const char* path) {
        core::GameObject* o = engine.findByPath(std::string("Share Panel/") + path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    std::string shownText() { return at("Card/Message/Text").getComponent<ui::Text>()->text; }
    // False both before the first share, when the engine has no panel yet, and after Close, when
    // the panel exists but is inactive.
    bool shown() {
        return engine.service<SharePanel>() && engine.service<SharePanel>()->gameObject().activeInHierarchy();
    }
    void press(const char* path) {
        ASSERT_TRUE(ui.press(at(path))) << path;
        stepFrames(1);
    }
};

TEST_F(PanelShareTest, ShowsTheSharedTextAsItIsAndCopiesItWhole) {
    share.shareText(kShared);
    stepFrames(1);
    ASSERT_TRUE(shown());
    EXPECT_EQ(shownText(), kShared);
    EXPECT_EQ(engine.service<SharePanel>()->status(), "");

    press("Card/Copy");
    EXPECT_EQ(copied, std::vector<std::string>{kShared});
    EXPECT_EQ(engine.service<SharePanel>()->status(), "Copied to the clipboard.");

    press("Card/Close");
    EXPECT_FALSE(shown());
}

TEST_F(PanelShareTest, TheGameBehindTakesNoTapsWhileThePanelIsUp) {
    core::GameObject& game = canvas("Game");
    // The button is large enough to lie under both taps, in the middle and near the corner, so one
    // that got through the panel would be recorded.
    button("Play", game, {1920, 1080});
    share.shareText(kShared);
    stepFrames(1);
    tap({640, 360});
    tap({20, 20});
    EXPECT_TRUE(takeClicks().empty());

    press("Card/Close");
    tap({640, 360});
    EXPECT_EQ(takeClicks(), std::vector<std::string>{"Play"});
}

TEST_F(PanelShareTest, ANewShareReplacesTheTextInTheSamePanelAndSurvivesSceneLoads) {
    engine.scenes().registerScene(0, "first", [](core::Engine&, core::Scene&) {});
    engine.scenes().registerScene(1, "second", [](core::Engine&, core::Scene&) {});
    engine.scenes().loadNow(0);
    share.shareText("TestShare\nThis Is A Test Share");
    stepFrames(1);
    // Leaves "Copied to the clipboard." in the status, so the empty status checked below shows
    // that a new share clears it.
    press("Card/Copy");
    share.shareText(kShared);
    engine.scenes().load(1);
    stepFrames(2);
    ASSERT_TRUE(shown());
    EXPECT_EQ(shownText(), kShared);
    EXPECT_EQ(engine.service<SharePanel>()->status(), "");
    EXPECT_EQ(engine.findObjectsOfType<SharePanel>(true).size(), 1u);
}

TEST_F(PanelShareTest, WithoutAWindowThePanelSaysThereIsNoClipboard) {
    // The test means something only while SDL video is down, so it stops here if something else
    // has started it.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    share.setClipboard(&PanelShare::sdlClipboard);
    share.shareText(kShared);
    stepFrames(1);
    press("Card/Copy");
    EXPECT_EQ(engine.service<SharePanel>()->status().rfind("Not copied: the clipboard needs a window", 0), 0u)
        << engine.service<SharePanel>()->status();
    EXPECT_TRUE(shown());
}

TEST_F(PanelShareTest, CopyPutsTheTextOnTheSystemClipboardWhenSdlVideoIsUp) {
    // The last argument 0 keeps a driver already set in the environment; otherwise the offscreen
    // one lets video start without a display.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    share.setClipboard(&PanelShare::sdlClipboard);
    share.shareText(kShared);
    stepFrames(1);
    press("Card/Copy");
    char* clip = SDL_GetClipboardText();
    // SDL hands out memory that must go back through SDL_free, so the text is copied first, and
    // before video is shut down. A null result becomes an empty string.
    const std::string onClipboard = clip ? clip : "";
    SDL_free(clip);
    // Video goes down again before the checks, since the test without a window needs it off when
    // both run in one process.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
    EXPECT_EQ(onClipboard, kShared);
    EXPECT_EQ(engine.service<SharePanel>()->status(), "Copied to the clipboard.");
}

TEST(PanelShareWithoutEngineTest, AShareWithNothingToDrawInIsAWarning) {
    core::LogCapture log;
    PanelShare share;
    share.shareText(kShared);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "no engine"));
}

}  // namespace
