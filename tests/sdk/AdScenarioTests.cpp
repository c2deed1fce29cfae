/*
 * Runs short scenario scripts against simulated video ads and checks the payout, the listener call
 * and the error when no ad is showing. The fixture puts a preferences store and a UI system into
 * the engine, loads one rewarded ad and turns its reward event into a main-thread task that adds
 * 300 coins. Each script gets a fresh runner over the same engine and store, so coins paid by one
 * script are still there for the next. A separate test covers the device memory flag and the
 * override it feeds.
 */
#include "app/CommandLine.h"
#include "app/ScenarioRunner.h"
#include "app/ScenarioScript.h"
#include "tests/support/EngineFixture.h"

#include "platform/sdk/AdWorker.h"
#include "platform/sdk/DeviceInfo.h"
#include "platform/sdk/SimulatedRewardedVideoAd.h"
#include "platform/sdk/SimulatedVideoAds.h"
#include "platform/storage/PrefsStore.h"
#include "platform/ui/UiSystem.h"

#include <memory>
#include <string>

namespace {

// With no load delay, a loadAd followed by AdWorker::flushAll is enough to have an ad ready for
// show.
sdk::AdSimulation quick() {
    sdk::AdSimulation s;
    s.loadDelaySeconds = 0;
    return s;
}

// What the game's payment does: hand the network's event to the main thread, then add coins.
class AdScenario : public testing_support::EngineFixture {
protected:
    std::unique_ptr<storage::PrefsStore> prefs = storage::PrefsStore::openInMemory();
    ui::UiSystem ui{engine};
    std::unique_ptr<sdk::SimulatedRewardedVideoAd> ad;

    void SetUp() override {
        engine.provide<storage::PrefsStore>(*prefs);
        engine.addSystem(ui);
        ad = std::make_unique<sdk::SimulatedRewardedVideoAd>(quick(), &engine);
        // The handler only posts, so the balance changes when the main-thread queue is drained and
        // not inside the ad's callback.
        ad->onRewarded([this](const std::string&, double) {
            engine.mainThread().post([this] { prefs->setInt("totalscore", prefs->getInt("totalscore", 0) + 300); });
        });
        ad->loadAd(sdk::AdRequest::Builder().build(), "unit/1");
        sdk::AdWorker::flushAll();
    }
    void TearDown() override {
        // The ad goes first because its callback uses the engine and the store. The system and the
        // store are then withdrawn while the members behind them still exist.
        ad.reset();
        engine.removeSystem(ui);
        engine.withdraw<storage::PrefsStore>(*prefs);
    }
    ScenarioRunner::Result run(const std::string& text) {
        std::string error;
        auto script = ScenarioScript::parse(text, &error);
        EXPECT_TRUE(script) << error;
        // EXPECT_TRUE does not leave the function, so a script that fails to parse must return
        // here before it is dereferenced. Code 2 keeps this apart from the 1 of a failing line.
        if (!script) return {2, error};
        ScenarioRunner runner({engine, loop, ui, *prefs, log, nullptr});
        return runner.run(*script);
    }
};

TEST_F(AdScenario, WatchPaysAndSkipDoesNot) {
    ad->show();
    auto r = run("ad watch\nexpect pref totalscore 300\n");
    EXPECT_EQ(r.exitCode, 0) << r.message;

    ad->loadAd(sdk::AdRequest::Builder().build(), "unit/1");
    sdk::AdWorker::flushAll();
    ad->show();
    // The 300 is what the first script left in the store. A skip that paid would make it 600.
    r = run("ad skip\nexpect pref totalscore 300\n");
    EXPECT_EQ(r.exitCode, 0) << r.message;
}

TEST_F(AdScenario, AFailedVideoReachesTheVideoNetworksListener) {
    struct Finish : sdk::VideoAds::Listener {
        std::atomic<int> failed{0};
        void onVideoAdsReady(const std::string&) override {}
        void onVideoAdsDidStart(const std::string&) override {}
        void onVideoAdsDidError(const std::string&) override {}
        void onVideoAdsDidFinish(const std::string&, sdk::VideoAds::ShowResult r) override {
            if (r == sdk::VideoAds::ShowResult::Failed) ++failed;
        }
    } listener;
    sdk::SimulatedVideoAds video(quick(), &engine);
    video.setListener(&listener);
    video.initialize("4444444", true);
    sdk::AdWorker::flushAll();
    video.show("rewardedVideo");
    const auto r = run("ad fail\n");
    EXPECT_EQ(r.exitCode, 0) << r.message;
    EXPECT_EQ(listener.failed.load(), 1);
    video.setListener(nullptr);
}

TEST_F(AdScenario, WithNoVideoShownTheLineFailsAfterABoundedWait) {
    const auto r = run("ad watch\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.message.find("line 1: ad watch: no video ad was shown within 300 frames"), std::string::npos)
        << r.message;
}

TEST(DeviceMemoryTest, TheFlagsValueOverridesWhatSdlReports) {
    const int fromSdl = sdk::DeviceInfo::systemMemoryMB();
    EXPECT_GT(fromSdl, 0);
    const CommandLine c = CommandLine::parse({"--device-memory", "512"});
    ASSERT_TRUE(c.error.empty()) << c.error;
    ASSERT_EQ(c.deviceMemoryMB, 512);
    sdk::DeviceInfo::setSystemMemoryMB(*c.deviceMemoryMB);
    EXPECT_EQ(sdk::DeviceInfo::systemMemoryMB(), 512);
    // Zero removes the override, so the detected value comes back and 512 does not leak into later
    // tests through the static setting.
    sdk::DeviceInfo::setSystemMemoryMB(0);
    EXPECT_EQ(sdk::DeviceInfo::systemMemoryMB(), fromSdl);

    for (const char* bad : {"0", "-5", "lots"})
        EXPECT_NE(CommandLine::parse({"--device-memory", bad}).error.find("--device-memory needs"), std::string::npos)
            << bad;
}

}  // namespace
