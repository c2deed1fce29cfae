/*
 * Checks that the desktop share, toast and browser services are the current ones for an engine
 * while a DesktopServices object lives, and that the logging versions answer once it is gone.
 * Lookups go through each service's `of(engine)`, so a second engine without such an object gets
 * the logging versions throughout.
 */
#include "tests/ui/UiTest.h"

#include "platform/sdk/Browser.h"
#include "platform/sdk/DesktopBrowser.h"
#include "platform/sdk/LoggingBrowser.h"
#include "platform/sdk/LoggingShare.h"
#include "platform/sdk/LoggingToast.h"
#include "platform/sdk/DesktopServices.h"
#include "platform/sdk/SharePanel.h"
#include "platform/sdk/Share.h"
#include "platform/sdk/Toast.h"
#include "platform/sdk/ToastView.h"

namespace {

using core::LogLevel;

// What the menu calls reaches the desktop forms while they live and the logging defaults after.
class DesktopServicesTest : public testing_support::UiTest {};

TEST_F(DesktopServicesTest, TheDesktopFormsAreCurrentWhileTheyLive) {
    {
        sdk::DesktopServices services(engine);
        sdk::Share::of(engine).shareText("Kestrova\nhttps://example.test/");
        sdk::Toast::of(engine).show("Hello");
        // One frame is stepped between the two requests and the checks that the panel and the
        // toast are showing.
        stepFrames(1);
        ASSERT_NE(engine.service<sdk::SharePanel>(), nullptr);
        EXPECT_TRUE(engine.service<sdk::SharePanel>()->isShown());
        EXPECT_TRUE(engine.service<sdk::ToastView>()->isShown());
        EXPECT_EQ(&sdk::Browser::of(engine), &services.browser());
        EXPECT_EQ(services.browser().opener(), "xdg-open");
        // The panel can still be looked up after the services are gone. Closing it here lets the
        // later isShown check prove that the second share did not reopen it.
        engine.service<sdk::SharePanel>()->close();
    }
    // Drops what the desktop forms logged, so the lines matched below come from the calls that
    // follow.
    log.clear();
    sdk::Share::of(engine).shareText("after");
    sdk::Toast::of(engine).show("after");
    EXPECT_TRUE(log.contains(LogLevel::Info, "share \"after\" (no share sheet here)"));
    EXPECT_TRUE(log.contains(LogLevel::Info, "toast \"after\""));
    EXPECT_FALSE(engine.service<sdk::SharePanel>()->isShown());
    // The default browser opens nothing, and says so.
    EXPECT_TRUE(sdk::Browser::of(engine).open("https://example.test/"));
    EXPECT_TRUE(log.contains(LogLevel::Info, "open https://example.test/ (no browser here)"));
}

TEST_F(DesktopServicesTest, AnotherEngineKeepsItsOwnLoggingShareToastAndBrowser) {
    core::Engine other;
    sdk::DesktopServices services(engine);
    EXPECT_EQ(&sdk::Browser::of(engine), &services.browser());
    EXPECT_EQ(&sdk::Share::of(engine), &services.share());
    // The cast succeeds only if the object behind the interface is the logging version, which a
    // comparison of addresses could not show.
    EXPECT_NE(dynamic_cast<sdk::LoggingShare*>(&sdk::Share::of(other)), nullptr);
    EXPECT_EQ(&sdk::Toast::of(engine), &services.toast());
    EXPECT_NE(dynamic_cast<sdk::LoggingToast*>(&sdk::Toast::of(other)), nullptr);
    sdk::Browser& fallback = sdk::Browser::of(other);
    EXPECT_NE(dynamic_cast<sdk::LoggingBrowser*>(&fallback), nullptr);
    EXPECT_TRUE(fallback.open("https://example.test/other"));
    EXPECT_TRUE(log.contains(LogLevel::Info, "open https://example.test/other (no browser here)"));
    EXPECT_EQ(services.browser().running(), 0u) << "the desktop browser of the first engine opened nothing";
}

}  // namespace
