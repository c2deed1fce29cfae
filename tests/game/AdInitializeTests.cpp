/*
 * Loads a small start-up scene against simulated ad, push and analytics services and checks what
 * the services object starts, how often, and what it logs. The start-once flag, the native ad id
 * and the MobileAds state are static, so the fixture resets them on both sides of each test. A
 * test sets up analytics if it needs it, loads scene 0, steps frames and then reads the counters
 * of the simulated services.
 */
#include "tests/game/RecordingShare.h"
#include "tests/support/EngineFixture.h"

#include "services/adInitialize.h"
#include "platform/core/GameTime.h"
#include "platform/sdk/AdWorker.h"
#include "platform/sdk/AnalyticsApp.h"
#include "platform/sdk/MobileAds.h"
#include "platform/sdk/PushNotifications.h"
#include "platform/sdk/SimulatedPushNotifications.h"
#include "platform/sdk/SimulatedRewardedVideoAd.h"
#include "platform/sdk/SimulatedVideoAds.h"
#include "services/AdsManager.h"
#include "services/Native.h"
#include "services/VideoAds.h"

#include <memory>
#include <optional>
#include <string>

namespace {

// Scene 0 as the start-up scene has it (the two ad-network objects and the services object
// with its identifiers), scene 1 an empty stand-in for the menu.
class AdInitializeTest : public testing_support::EngineFixture {
protected:
    sdk::AdSimulation simulation;
    std::unique_ptr<sdk::SimulatedRewardedVideoAd> mobile;
    std::unique_ptr<sdk::SimulatedVideoAds> video;
    // Takes the main thread of the base fixture's engine, which exists by now because base classes
    // are constructed first.
    sdk::SimulatedPushNotifications push{&engine.mainThread()};
    std::optional<sdk::AnalyticsApp> analytics;
    RecordingShare share;

    void SetUp() override {
        // True means the services have not started yet in this process; a start leaves it false,
        // and the next test would then see no start at all.
        adInitialize::initializeOnce = true;
        Native::idNative.reset();
        sdk::MobileAds::reset();
        // With no delay, an ad can be ready within the few frames the tests step.
        simulation.loadDelaySeconds = 0;
        mobile = std::make_unique<sdk::SimulatedRewardedVideoAd>(simulation, &engine);
        video = std::make_unique<sdk::SimulatedVideoAds>(simulation, &engine);
        engine.provide<sdk::RewardedVideoAd>(*mobile);
        engine.provide<sdk::VideoAds>(*video);
        engine.provide<sdk::PushNotifications>(push);
        engine.provide<sdk::Share>(share);
        // The builder runs on each load of scene 0, so a second load creates these objects anew
        // and hands the services object the same identifiers.
        engine.scenes().registerScene(0, "Startup", [](core::Engine& e, core::Scene&) {
            e.createObject("AdsManager").addComponent<AdsManager>();
            e.createObject("VideoAds").addComponent<VideoAds>();
            auto& s = e.createObject("Services").addComponent<adInitialize>();
            s.rewardedVideoUnit = "unit/rewarded";
            s.NativeAdvance = "unit/native";
            s.adsAppId = "app/ads";
            s.videoAdsGameId = "game/video";
            s.pushAppId = "app/push";
        });
        engine.scenes().registerScene(1, "Menu", [](core::Engine& e, core::Scene&) { e.createObject("MenuRoot"); });
    }
    void TearDown() override {
        // Withdrawn before the reset below, because withdraw takes a reference to the objects
        // these pointers own.
        engine.withdraw<sdk::Share>(share);
        engine.withdraw<sdk::PushNotifications>(push);
        engine.withdraw<sdk::RewardedVideoAd>(*mobile);
        engine.withdraw<sdk::VideoAds>(*video);
        mobile.reset();
        video.reset();
        sdk::MobileAds::reset();
        Native::idNative.reset();
        adInitialize::initializeOnce = true;
    }
    // Chooses the outcome of the dependency check. The tests that use it call it before loading
    // scene 0, so that analytics is in place when the services start.
    void startAnalytics(sdk::DependencyStatus status) {
        analytics.emplace(sdk::AnalyticsApp::Setup{{}, status, {}}, engine);
    }
    // Usable only while scene 0 is loaded: after a change to scene 1 the object is gone and find
    // gives null, which is dereferenced here unchecked.
    adInitialize& services() const { return *engine.find("Services")->getComponent<adInitialize>(); }
    int testErrors() const { return log.countContaining("test exception please ignore"); }
};

TEST_F(AdInitializeTest, ServicesStartOncePerProcessEvenWhenTheStartUpSceneLoadsAgain) {
    startAnalytics(sdk::DependencyStatus::Available);
    for (int launch = 0; launch < 2; ++launch) {
        SCOPED_TRACE(launch);
        // Time is stopped first so that the 1.0 expected below can only come from the load, in the
        // second round as well as the first.
        engine.time().setTimeScale(0);
        ASSERT_TRUE(engine.scenes().loadNow(0));
        EXPECT_EQ(engine.time().timeScale(), 1.0);  // every creation resets it
        stepFrames(2);
        sdk::AdWorker::flushAll();
        EXPECT_FALSE(adInitialize::initializeOnce);
        // The counters run on through both rounds, so a 1 in the second round shows that the
        // repeated load started nothing again.
        EXPECT_EQ(push.initializations(), 1);
        EXPECT_EQ(push.appId(), "app/push");
        EXPECT_EQ(mobile->loadRequests(), 1);
        EXPECT_TRUE(video->isReady());
        EXPECT_TRUE(video->testMode());
        EXPECT_EQ(sdk::MobileAds::appId(), "app/ads");
        EXPECT_EQ(Native::idNative, std::optional<std::string>("unit/native"));
        EXPECT_EQ(AdsManager::Instance(engine)->rewardedVideoID, "unit/rewarded");
        ASSERT_TRUE(engine.scenes().loadNow(1));
        stepFrames(1);
    }
    EXPECT_TRUE(analytics->started());
    // The ad-network objects survived the loads; the services object went with its scene.
    EXPECT_NE(engine.find("AdsManager"), nullptr);
    // Scene 1 was loaded last, and its builder creates only the menu root.
    EXPECT_EQ(engine.find("Services"), nullptr);
}

TEST_F(AdInitializeTest, SelfTestRaisesOnTheFirstFrameAndThenEvery61st) {
    startAnalytics(sdk::DependencyStatus::Available);
    ASSERT_TRUE(engine.scenes().loadNow(0));
    stepFrames(1);
    EXPECT_EQ(testErrors(), 1);
    // The raise sets the countdown to 60. The next 60 frames use it up without raising, and the
    // one after them, frame 62, raises again.
    EXPECT_EQ(services().updatesBeforeException, 60);
    stepFrames(60);
    EXPECT_EQ(testErrors(), 1);
    stepFrames(1);
    EXPECT_EQ(testErrors(), 2);
    // Frames 63 to 245 hold three more raises, on 123, 184 and 245, which makes five with those on
    // 1 and 62.
    stepFrames(61 * 3);
    EXPECT_EQ(testErrors(), 5);
    // Equal to the number of raises, which leaves no room for errors of another kind.
    EXPECT_EQ(log.count(core::LogLevel::Error), 5);
    // The crash reporter, started on the second frame, saw the later ones.
    ASSERT_NE(analytics->crashes(), nullptr);
}

TEST_F(AdInitializeTest, MissingAnalyticsDependenciesAreAConsoleErrorAndTheGameGoesOn) {
    startAnalytics(sdk::DependencyStatus::UnavailableMissing);
    ASSERT_TRUE(engine.scenes().loadNow(0));
    stepFrames(2);
    EXPECT_TRUE(
        log.contains(core::LogLevel::Error, "Could not resolve all analytics dependencies: UnavailableMissing"));
    EXPECT_FALSE(analytics->started());
    // Push messages start even though analytics did not, so one failed service does not hold back
    // the other.
    EXPECT_EQ(push.initializations(), 1);
}

TEST_F(AdInitializeTest, BoundOperationsLoadTheNextSceneAndShareTheTestText) {
    // No analytics is set up here; the scene has to load and its operations have to work without
    // it.
    ASSERT_TRUE(engine.scenes().loadNow(0));
    stepFrames(1);
    // Operations are called by name through the bindings, so renaming one breaks this call at run
    // time and not at compile time.
    ASSERT_TRUE(engine.bindings().invoke(services(), "Share", {}));
    ASSERT_EQ(share.texts.size(), 1u);
    EXPECT_EQ(share.texts.at(0), "TestShare\nThis Is A Test Share");
    ASSERT_TRUE(engine.bindings().invoke(services(), "LoadScene", {}));
    // The requested scene is checked only after one more frame has been stepped.
    stepFrames(1);
    EXPECT_EQ(engine.scenes().activeIndex(), 1);
}

}  // namespace
