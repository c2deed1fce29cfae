/*
 * Plays a simulated game service against a real test engine: sign-in, the welcome notice, the
 * achievements screen, and progress and score reports. A sign-in request goes to a worker thread,
 * which hands its answer back for a later engine frame, so the tests first flush the worker and
 * then step a frame. Reports are answered by a frame alone, without a flush. The service must be
 * both initialised and activated before a sign-in can succeed, and reports count only once a
 * player is signed in.
 */
#include "tests/ui/UiTest.h"

#include "platform/core/GameTime.h"
#include "platform/sdk/AchievementsPanel.h"
#include "platform/sdk/AdWorker.h"
#include "platform/sdk/PopupNotice.h"
#include "platform/sdk/SimulatedGameServices.h"
#include "platform/ui/Text.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using sdk::GameServices;
using sdk::GameServicesSettings;
using sdk::SimulatedGameServices;
using Gravity = GameServices::Gravity;
using SignIn = GameServicesSettings::SignIn;

// The list order matters: the panel numbers its rows from 0 in this order, so "ach-2" is read back
// as Row 1. With the default delay of 0 the answer is due at once, and one flush is enough to
// bring it out.
GameServicesSettings configured(SignIn answer, double delaySeconds = 0) {
    GameServicesSettings s;
    s.signIn = answer;
    s.signInDelaySeconds = delaySeconds;
    s.playerName = "Ace";
    s.achievements = {{"ach-1", "First Slide", "Finish a level."}, {"ach-2", "Cold Hands", "Finish the snow."}};
    s.leaderboards = {{"board-1", "Drift Points"}};
    return s;
}

class SimulatedGameServicesTest : public testing_support::UiTest {
protected:
    std::unique_ptr<SimulatedGameServices> services;
    // Grows by one entry per callback call, so comparing the whole vector catches a repeated or
    // missing answer as well as a wrong one.
    std::vector<bool> answers;
    std::vector<std::thread::id> answeredOn;
    // Runs inside the sign-in callback.
    std::function<void()> inCallback;

    // The new services are built before the assignment destroys the ones from an earlier call.
    // Recorded answers are kept, so a test that calls this in a loop and compares them has to
    // clear them itself.
    void start(SignIn answer, double delaySeconds = 0) {
        services = std::make_unique<SimulatedGameServices>(configured(answer, delaySeconds), &engine);
    }
    // Both steps are needed: a sign-in with either one left out is answered with false.
    void prepare() {
        services->initializeInstance(sdk::ClientConfiguration::Builder().build());
        services->activate(engine);
    }
    void authenticate() {
        services->localUser().authenticate([this](bool success) {
            // The answer is recorded before the hook runs, so a hook that changes the services
            // cannot affect what was noted.
            answers.push_back(success);
            answeredOn.push_back(std::this_thread::get_id());
            if (inCallback) inCallback();
        });
    }
    // Lets the services' thread hand over what is due, then runs the frame that takes it.
    void settle() {
        // The flush has to come first. A frame stepped before the worker has handed over its
        // answer would find nothing to deliver.
        sdk::AdWorker::flushAll();
        stepFrames(1);
    }
    // A failed ASSERT returns from this helper alone, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test too.
    void signedIn() {
        start(SignIn::Success);
        prepare();
        authenticate();
        settle();
        ASSERT_TRUE(services->localUser().authenticated());
    }
    // Usable only while the object at the path exists and carries a Text, because the lookup
    // result is used directly.
    std::string text(const std::string& path) { return engine.findByPath(path)->getComponent<ui::Text>()->text; }
};

struct SignInCase {
    const char* name;
    SignIn answer;
    bool success;
};

class SignInTest : public SimulatedGameServicesTest, public ::testing::WithParamInterface<SignInCase> {};

TEST_P(SignInTest, TheAnswerArrivesOnTheMainThreadOnALaterFrame) {
    start(GetParam().answer);
    prepare();
    authenticate();
    // No frame has run since the request, so even an answer with no delay must not be visible yet.
    EXPECT_FALSE(services->localUser().authenticated());
    EXPECT_TRUE(answers.empty());
    settle();
    EXPECT_EQ(answers, std::vector<bool>{GetParam().success});
    EXPECT_EQ(answeredOn, std::vector<std::thread::id>{std::this_thread::get_id()});
    EXPECT_EQ(services->localUser().authenticated(), GetParam().success);
    EXPECT_EQ(services->signInRequests(), 1);
    // Only a signed-in player is welcomed.
    const sdk::PopupNotice* notice = engine.service<sdk::PopupNotice>();
    // After a failed sign-in the notice may never have been created, so a null service counts as
    // not shown.
    EXPECT_EQ(notice && notice->isShown(), GetParam().success);
    if (GetParam().success) {
        EXPECT_EQ(notice->message(), "Signed in as Ace");
    }
    // Leaves time for a wrongly repeated answer to turn up before the count is checked.
    stepSeconds(2);
    EXPECT_EQ(answers.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Answers, SignInTest,
                         ::testing::Values(SignInCase{"Success", SignIn::Success, true},
                                           SignInCase{"Failure", SignIn::Failure, false},
                                           SignInCase{"Cancel", SignIn::Cancel, false}),
                         [](const ::testing::TestParamInfo<SignInCase>& tested) {
                             // GoogleTest appends this to the test name, so each case needs a
                             // unique name made of letters, digits or underscores.
                             return std::string(tested.param.name);
                         });

TEST_F(SimulatedGameServicesTest, UntilTheAnswerThePlayerIsNotSignedIn) {
    // An hour is far more than the one second stepped below, and flushing the worker does not
    // bring an answer forward that is not yet due.
    start(SignIn::Success, 3600);
    prepare();
    authenticate();
    sdk::AdWorker::flushAll();
    stepSeconds(1);
    EXPECT_FALSE(services->localUser().authenticated());
    EXPECT_TRUE(answers.empty());
    services->showAchievementsUI();
    // The refused request does not even create the panel, so the service lookup finds nothing.
    EXPECT_EQ(engine.service<sdk::AchievementsPanel>(), nullptr);
}

TEST_F(SimulatedGameServicesTest, ASecondSignInCountsAsSignedOutUntilItIsAnswered) {
    ASSERT_NO_FATAL_FAILURE(signedIn());
    // The new request drops the signed-in state at once, although the first sign-in succeeded.
    authenticate();
    EXPECT_FALSE(services->localUser().authenticated());
    settle();
    EXPECT_TRUE(services->localUser().authenticated());
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
}

TEST_F(SimulatedGameServicesTest, SignInWithoutInitialisingOrActivatingFirstAnswersFalse) {
    // Each round leaves out one step: false activates without initialising, true initialises
    // without activating. The expected warning names the step that was left out.
    for (bool initialise : {false, true}) {
        SCOPED_TRACE(initialise);
        answers.clear();
        // Cleared so that each round is judged by its own warning.
        log.clear();
        start(SignIn::Success);
        if (initialise) services->initializeInstance(sdk::ClientConfiguration::Builder().build());
        else services->activate(engine);
        authenticate();
        // Even a sign-in that is bound to fail is not answered inside the call.
        EXPECT_TRUE(answers.empty());
        settle();
        EXPECT_EQ(answers, std::vector<bool>{false});
        EXPECT_FALSE(services->localUser().authenticated());
        EXPECT_TRUE(log.contains(core::LogLevel::Warning, initialise ? "not activated" : "not initialised"));
    }
}

TEST_F(SimulatedGameServicesTest, ActivatingMakesItTheCurrentPlatform) {
    start(SignIn::Success);
    EXPECT_NE(&GameServices::of(engine), services.get());
    core::Engine beside;
    services->activate(engine);
    EXPECT_EQ(&GameServices::of(engine), services.get());
    EXPECT_NE(&GameServices::of(beside), services.get()) << "active only on the engine it was activated on";
    services.reset();
    GameServices& fallback = GameServices::of(engine);
    // The default is of the same class as the destroyed services, so its type does not tell them
    // apart. That it is not activated does.
    EXPECT_NE(dynamic_cast<SimulatedGameServices*>(&fallback), nullptr);
    EXPECT_FALSE(fallback.activated()) << "its end puts the engine's own default back";
}

TEST_F(SimulatedGameServicesTest, TheWelcomeNoticeTakesTheGravitySetInTheCallback) {
    struct Case {
        bool setBottom;
        Gravity expected;
    };
    // Bottom comes first so that the second round also shows that new services start at Top and do
    // not take over the gravity of the earlier ones.
    for (const Case c : {Case{true, Gravity::Bottom}, Case{false, Gravity::Top}}) {
        SCOPED_TRACE(c.setBottom);
        start(SignIn::Success);
        // The gravity is set while the answer is being delivered, so the notice has to read it
        // after the callback has returned.
        inCallback = [this, c] {
            if (c.setBottom) services->setGravityForPopups(Gravity::Bottom);
        };
        prepare();
        authenticate();
        settle();
        stepFrames(1);
        const sdk::PopupNotice& notice = *engine.service<sdk::PopupNotice>();
        ASSERT_TRUE(notice.isShown());
        EXPECT_EQ(notice.gravity(), c.expected);
        const ui::Rect banner = *ui.rectOf(*engine.findByPath("Popup Notice/Banner"));
        // The limits assume a 1280 by 720 screen: the centre is at 640, a bottom banner starts
        // below 576 and a top banner ends above 144.
        EXPECT_NEAR(banner.center().x, 640.0f, 0.5f);
        if (c.expected == Gravity::Bottom) {
            EXPECT_GT(banner.y, 720.0f * 0.8f);
        } else {
            EXPECT_LT(banner.y + banner.h, 720.0f * 0.2f);
        }
        EXPECT_GT(banner.w, 0.0f);
        // Real time: a paused game does not hold the notice up.
        engine.time().setTimeScale(core::GameTime::kPausedScale);
        // The extra 0.1 s steps past the end of the display time. The notice must also be gone
        // before the next round, or its isShown check could pass on the old one.
        stepSeconds(sdk::PopupNotice::kSeconds + 0.1);
        EXPECT_FALSE(notice.isShown());
        // The engine is shared by both rounds, so the pause is undone before the next one.
        engine.time().setTimeScale(1);
    }
}

TEST_F(SimulatedGameServicesTest, TheAchievementsScreenOpensOnlyForASignedInPlayer) {
    start(SignIn::Success);
    services->showAchievementsUI();
    EXPECT_EQ(engine.service<sdk::AchievementsPanel>(), nullptr);
    EXPECT_TRUE(log.contains("no player is signed in"));

    prepare();
    authenticate();
    settle();
    core::GameObject& game = canvas("Game");
    // A large button lies behind the panel, so a tap that gets through is recorded as a click. The
    // last tap of the test proves that the button does react once the panel is closed.
    button("Play", game, {1920, 1080});
    engine.time().setTimeScale(core::GameTime::kPausedScale);
    services->showAchievementsUI();
    stepFrames(1);
    sdk::AchievementsPanel& panel = *engine.service<sdk::AchievementsPanel>();
    ASSERT_TRUE(panel.isShown());
    EXPECT_EQ(text("Achievements/Card/Player"), "Signed in as Ace");
    EXPECT_EQ(text("Achievements/Card/Rows/Row 1/Name"), "Cold Hands");
    EXPECT_EQ(text("Achievements/Card/Rows/Row 1/Description"), "Finish the snow.");
    EXPECT_EQ(text("Achievements/Card/Summary"), "0 of 2 unlocked");
    // Modal: the game behind takes no taps, on the card or beside it.
    tap({640, 360});
    tap({10, 10});
    EXPECT_TRUE(takeClicks().empty());
    ASSERT_TRUE(ui.press(*engine.findByPath("Achievements/Close")));
    stepFrames(1);
    EXPECT_FALSE(panel.isShown());
    tap({640, 360});
    EXPECT_EQ(takeClicks(), std::vector<std::string>{"Play"});
}

TEST_F(SimulatedGameServicesTest, ReportsKeepProgressAndAnswerOnALaterFrame) {
    ASSERT_NO_FATAL_FAILURE(signedIn());
    struct Step {
        const char* what;
        std::function<void(GameServices::Completion)> call;
        bool expected;
    };
    GameServices& g = *services;
    // The steps run in order on the same services, so each one builds on the progress and scores
    // left by those before it.
    const Step steps[] = {
        {"progress 40", [&](auto done) { g.reportProgress("ach-1", 40, std::move(done)); }, true},
        {"a lower report", [&](auto done) { g.reportProgress("ach-1", 10, std::move(done)); }, true},
        {"increment 30", [&](auto done) { g.incrementAchievement("ach-1", 30, std::move(done)); }, true},
        {"increment 0", [&](auto done) { g.incrementAchievement("ach-1", 0, std::move(done)); }, false},
        {"unknown achievement", [&](auto done) { g.reportProgress("nope", 100, std::move(done)); }, false},
        {"unlock", [&](auto done) { g.reportProgress("ach-2", 100, std::move(done)); }, true},
        {"unlock again", [&](auto done) { g.reportProgress("ach-2", 100, std::move(done)); }, true},
        {"score 500", [&](auto done) { g.reportScore(500, "board-1", std::move(done)); }, true},
        {"score 20", [&](auto done) { g.reportScore(20, "board-1", std::move(done)); }, true},
        {"unknown board", [&](auto done) { g.reportScore(20, "nope", std::move(done)); }, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // The completion writes to this local by reference, so the frame that delivers it has to
        // run before the round ends.
        std::vector<bool> heard;
        s.call([&](bool ok) { heard.push_back(ok); });
        EXPECT_TRUE(heard.empty());
        stepFrames(1);
        EXPECT_EQ(heard, std::vector<bool>{s.expected});
    }
    // The report of 40 is kept when 10 follows, and the increment adds 30 to give 70. The refused
    // increment of 0 changes nothing. Scores work alike: 20 after 500 is accepted but leaves the
    // best at 500.
    EXPECT_DOUBLE_EQ(services->progress("ach-1"), 70);
    EXPECT_DOUBLE_EQ(services->progress("ach-2"), 100);
    EXPECT_EQ(services->bestScore("board-1"), 500);
    // The second report of 100 is answered true but is not announced again.
    EXPECT_EQ(log.countContaining("Achievement unlocked: Cold Hands"), 1);
    EXPECT_EQ(engine.service<sdk::PopupNotice>()->message(), "Achievement unlocked: Cold Hands");

    services->showAchievementsUI();
    stepFrames(1);
    EXPECT_EQ(text("Achievements/Card/Rows/Row 0/Status"), "70 %");
    EXPECT_EQ(text("Achievements/Card/Rows/Row 1/Status"), "Unlocked");
    // Partial progress does not count as unlocked: 70 % and 100 % give 1 of 2.
    EXPECT_EQ(text("Achievements/Card/Summary"), "1 of 2 unlocked");
}

TEST_F(SimulatedGameServicesTest, ReportsWithoutASignedInPlayerAnswerFalse) {
    start(SignIn::Failure);
    prepare();
    authenticate();
    settle();
    std::vector<bool> heard;
    // Passed by name three times, so every call gets its own copy while all copies fill the same
    // vector.
    const auto done = [&](bool ok) { heard.push_back(ok); };
    services->reportProgress("ach-1", 100, done);
    services->incrementAchievement("ach-1", 5, done);
    services->reportScore(9, "board-1", done);
    stepFrames(1);
    EXPECT_EQ(heard, (std::vector<bool>{false, false, false}));
    EXPECT_DOUBLE_EQ(services->progress("ach-1"), 0);
    // A board without a score gives an empty optional, which differs from a best score of 0.
    EXPECT_FALSE(services->bestScore("board-1").has_value());
}

TEST_F(SimulatedGameServicesTest, AnAnswerDueAfterTheServicesAreGoneIsDropped) {
    start(SignIn::Success);
    prepare();
    authenticate();
    // The flush comes before the reset so that the answer is already on its way to the main thread
    // when the services go. The frames after it must drop it and not call back for a destroyed
    // object.
    sdk::AdWorker::flushAll();
    services.reset();
    stepFrames(2);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(log.count(core::LogLevel::Error), 0);
}

}  // namespace
