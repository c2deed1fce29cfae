/*
 * Presses the menu's two buttons over simulated game services and checks sign-in, the achievements
 * panel, where popups sit and the reporting calls. open() builds services, script and menu for one
 * chosen sign-in answer and waits until it is handled, so tests begin with sign-in decided.
 * Calling it again replaces the earlier set, which lets a test loop over several answers. The
 * script asks for sign-in by itself when it starts, so the services must be provided before its
 * carrier is made.
 */
#include "tests/ui/UiTest.h"

#include "platform/sdk/AchievementsPanel.h"
#include "platform/sdk/AdWorker.h"
#include "platform/sdk/PopupNotice.h"
#include "platform/sdk/SimulatedGameServices.h"
#include "services/playServicesScript.h"

#include <memory>

namespace {

using sdk::GameServices;
using sdk::GameServicesSettings;
using SignIn = GameServicesSettings::SignIn;

// The menu's two buttons bound to an object carrying the script, over the simulated services.
class PlayServicesScriptTest : public testing_support::UiTest {
protected:
    std::unique_ptr<sdk::SimulatedGameServices> services;
    core::GameObject* carrier = nullptr;
    // What the next open() has to destroy. A test that adds another object with the script puts it
    // here too, or it would live on into the next round.
    std::vector<core::GameObject*> made;

    // A fresh menu and carrier over fresh services; those of an earlier open go.
    void open(SignIn answer) {
        for (core::GameObject* o : made) engine.destroy(*o);
        made.clear();
        // Lets the destruction take effect while the old services still exist; they are replaced
        // below.
        stepFrames(1);
        GameServicesSettings s;
        s.signIn = answer;
        // With no delay, settle() brings the answer without game time having to pass.
        s.signInDelaySeconds = 0;
        s.playerName = "Ace";
        s.achievements = {{"ach-1", "First Slide", "Finish a level."}};
        s.leaderboards = {{"board-1", "Drift Points"}};
        services = std::make_unique<sdk::SimulatedGameServices>(s, &engine);
        engine.provide<GameServices>(*services);

        carrier = &make("Play Services");
        carrier->addComponent<playServicesScript>();
        core::GameObject& menu = canvas("Menu");
        made = {carrier, &menu};
        // The binding names the script's method as text, so the compiler cannot check it against
        // the class.
        button("Achievements", menu, {300, 120}, {-200, 0})
            .onClick.addBinding(*carrier, "playServicesScript.showAchievement");
        button("Leaderboard", menu, {300, 120}, {200, 0})
            .onClick.addBinding(*carrier, "playServicesScript.showLeaderboard");
        stepFrames(1);
        settle();
    }
    void TearDown() override {
        // Null when a test never called open().
        if (services) engine.withdraw<GameServices>(*services);
        UiTest::TearDown();
    }
    // Flushes the worker first, then steps a frame, so that what the worker handed over is handled
    // on the main thread.
    void settle() {
        sdk::AdWorker::flushAll();
        stepFrames(1);
    }
    // The name must be a button under "Menu", since the lookup is dereferenced. A failed assertion
    // leaves only this helper; the test itself goes on.
    void press(const char* name) {
        ASSERT_TRUE(ui.press(*engine.findByPath(std::string("Menu/") + name)));
        stepFrames(1);
    }
    // A panel service that does not exist yet counts as not shown.
    bool panelShown() const {
        const sdk::AchievementsPanel* p = engine.service<sdk::AchievementsPanel>();
        return p && p->isShown();
    }
};

TEST_F(PlayServicesScriptTest, SignedInTheButtonShowsAchievementsAndPopupsSitAtTheBottom) {
    open(SignIn::Success);
    ASSERT_TRUE(services->localUser().authenticated());
    EXPECT_EQ(services->signInRequests(), 1);
    EXPECT_EQ(services->gravityForPopups(), GameServices::Gravity::Bottom);
    // The welcome notice is already placed by the gravity set on success.
    EXPECT_EQ(engine.service<sdk::PopupNotice>()->gravity(), GameServices::Gravity::Bottom);

    // Signing in alone must not open the panel; only the press does.
    EXPECT_FALSE(panelShown());
    press("Achievements");
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(takeClicks(), std::vector<std::string>{"Achievements"});
}

TEST_F(PlayServicesScriptTest, AFailedOrCancelledSignInIsNotRetriedUntilTheObjectStartsAgain) {
    for (SignIn answer : {SignIn::Failure, SignIn::Cancel}) {
        SCOPED_TRACE(static_cast<int>(answer));
        open(answer);
        press("Achievements");
        EXPECT_FALSE(panelShown());
        EXPECT_EQ(engine.service<sdk::PopupNotice>(), nullptr);
        // The services are fresh, so Top is their starting value, and the Bottom seen after a
        // successful sign-in comes from the script.
        EXPECT_EQ(services->gravityForPopups(), GameServices::Gravity::Top);
        // Gives a retry on a timer the chance to show itself; the request count must still be 1.
        stepSeconds(3);
        settle();
        EXPECT_EQ(services->signInRequests(), 1);
        EXPECT_FALSE(services->localUser().authenticated());

        // Hidden and shown again is not a new start; a new object carrying the script is.
        carrier->setActive(false);
        stepFrames(1);
        carrier->setActive(true);
        settle();
        EXPECT_EQ(services->signInRequests(), 1);
        // The clone carries the script and starts as a new object, which raises the count from 1
        // to 2.
        made.push_back(&engine.clone(*carrier));
        stepFrames(1);
        settle();
        EXPECT_EQ(services->signInRequests(), 2);
    }
}

TEST_F(PlayServicesScriptTest, TheLeaderboardButtonDoesNothingEitherWay) {
    for (SignIn answer : {SignIn::Success, SignIn::Failure}) {
        SCOPED_TRACE(static_cast<int>(answer));
        open(answer);
        // The baselines are taken after open(), because a successful sign-in already leaves a
        // notice behind. Without a notice the message counts as empty, before and after the press
        // alike.
        const auto lines = log.lines().size();
        const sdk::PopupNotice* notice = engine.service<sdk::PopupNotice>();
        const std::string message = notice ? notice->message() : "";
        press("Leaderboard");
        EXPECT_EQ(takeClicks(), std::vector<std::string>{"Leaderboard"});
        EXPECT_FALSE(panelShown());
        EXPECT_EQ(log.lines().size(), lines);
        EXPECT_EQ(services->signInRequests(), 1);
        EXPECT_EQ(engine.service<sdk::PopupNotice>() ? engine.service<sdk::PopupNotice>()->message() : "", message);
    }
}

TEST_F(PlayServicesScriptTest, TheReportingOperationsReachTheServices) {
    open(SignIn::Success);
    // Called with the engine rather than on the carrier's script. Progress is a percentage, so
    // unlocking takes it from 25 to 100.
    playServicesScript::IncrementAchievement(engine, "ach-1", 25);
    EXPECT_DOUBLE_EQ(services->progress("ach-1"), 25);
    playServicesScript::UnlockAchievement(engine, "ach-1");
    EXPECT_DOUBLE_EQ(services->progress("ach-1"), 100);
    // Past 32 bits, the score arrives whole.
    playServicesScript::AddScoreToLeaderboard(engine, "board-1", 5'000'000'000LL);
    stepFrames(1);
    // A score cut to 32 bits would read 705032704 here, which is 5000000000 less 4294967296.
    EXPECT_EQ(services->bestScore("board-1"), 5'000'000'000LL);
    EXPECT_EQ(log.count(core::LogLevel::Error), 0);
}

}  // namespace
