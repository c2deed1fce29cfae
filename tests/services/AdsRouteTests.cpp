#include "platform/core/Engine.h"
#include "platform/core/LogCapture.h"
#include "platform/sdk/RewardedVideoAd.h"
#include "services/AdsManager.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

// A mobile network whose events the test raises from a thread of its own.
class ManualNetwork : public sdk::RewardedVideoAd {
public:
    int loads = 0;
    void loadAd(const sdk::AdRequest&, const std::string&) override { ++loads; }
    bool isLoaded() const override { return false; }
    void show() override {}
    void raiseFromAnotherThread() {
        std::thread([this] { raiseLoaded(); }).join();
    }
};

// One engine with its network provided and a manager that has asked it for a video.
struct Side {
    core::Engine engine;
    ManualNetwork network;
    AdsManager* manager = nullptr;

    Side() {
        engine.provide<sdk::RewardedVideoAd>(network);
        manager = &engine.createObject("AdsManager").addComponent<AdsManager>();
        manager->RequestRewardBasedVideo("unit/rewarded");
    }
    ~Side() { engine.withdraw<sdk::RewardedVideoAd>(network); }
};

TEST(AdsRouteTest, EachEnginesNetworkReachesOnlyThatEnginesManagerOnItsMainThread) {
    core::LogCapture log;
    Side a;
    Side b;
    EXPECT_EQ(a.manager->rewardBasedVideo, &a.network);
    EXPECT_EQ(b.manager->rewardBasedVideo, &b.network);
    EXPECT_EQ(a.network.loads, 1);
    EXPECT_EQ(b.network.loads, 1);

    a.network.raiseFromAnotherThread();
    EXPECT_EQ(a.engine.mainThread().pending(), 1u) << "handed to the main thread, not run on the network's";
    EXPECT_EQ(b.engine.mainThread().pending(), 0u) << "the other engine hears nothing of it";
    EXPECT_EQ(log.countContaining("HandleRewardBasedVideoLoaded"), 0);
    EXPECT_EQ(a.engine.mainThread().drain(), 1);
    EXPECT_EQ(log.countContaining("HandleRewardBasedVideoLoaded"), 1);

    // A second request on the same network attaches nothing more: one event, one line.
    a.manager->RequestRewardBasedVideo("unit/rewarded");
    a.network.raiseFromAnotherThread();
    EXPECT_EQ(a.engine.mainThread().drain(), 1);
    EXPECT_EQ(log.countContaining("HandleRewardBasedVideoLoaded"), 2);

    // A manager that goes takes its engine's route with it; the other keeps hearing.
    a.engine.destroy(a.manager->gameObject());
    a.engine.processDestroyQueue();
    a.network.raiseFromAnotherThread();
    b.network.raiseFromAnotherThread();
    EXPECT_EQ(a.engine.mainThread().pending(), 0u);
    EXPECT_EQ(b.engine.mainThread().drain(), 1);
    EXPECT_EQ(log.countContaining("HandleRewardBasedVideoLoaded"), 3);
}

}  // namespace
