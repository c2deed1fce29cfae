/*
 * Plays rewarded videos from the menu button through to the coins: the press, the overlay, the
 * network's events, the payment and the next request. launch() fixes the device memory and whether
 * the networks have videos, then starts both networks and both scripts. With 2048 MB a press goes
 * to the VideoAds network, with 512 MB to the mobile one behind AdsManager. Tests end a video
 * through the overlay and must settle before reading coins, since the events are handled on later
 * frames.
 */
#include "tests/game/MenuTest.h"

#include "game/GUIManager.h"
#include "platform/sdk/AdWorker.h"
#include "platform/sdk/DeviceInfo.h"
#include "platform/sdk/SimulatedRewardedVideoAd.h"
#include "platform/sdk/SimulatedVideoAds.h"
#include "platform/sdk/VideoOverlay.h"
#include "services/AdsManager.h"
#include "services/VideoAds.h"

#include <memory>
#include <string>

namespace {

constexpr const char* kUnit = "unit/rewarded";
// For showing a video directly, without the button and so without a press on record.
constexpr const char* kPlacement = "rewardedVideo";

// The menu with both ad-network objects kept across loads, as the start-up scene leaves them,
// and both simulated networks answering at once on their own threads.
class RewardedVideoTest : public MenuTest {
protected:
    // Both are null until launch() builds them, which TearDown allows for.
    std::unique_ptr<sdk::SimulatedRewardedVideoAd> mobile;
    std::unique_ptr<sdk::SimulatedVideoAds> video;
    sdk::AdSimulation simulation;

    void SetUp() override {
        MenuTest::SetUp();
        simulation.loadDelaySeconds = 0;
        // What the network reports, not what is paid: the log speaks of 10 coins while the balance
        // grows by 300.
        simulation.rewardAmount = 10;
    }
    void TearDown() override {
        // Each network is withdrawn from the engine before it is destroyed, so the engine is not
        // left with a dead service.
        if (mobile) engine.withdraw<sdk::RewardedVideoAd>(*mobile);
        if (video) engine.withdraw<sdk::VideoAds>(*video);
        mobile.reset();
        video.reset();
        // The memory figure and the press on record are static and would carry over into the next
        // test.
        sdk::DeviceInfo::setSystemMemoryMB(0);
        GUIManager::reward = false;
        MenuTest::TearDown();
    }

    // Networks and the two scripts on a device of `memoryMB`, started as at launch.
    void launch(int memoryMB, bool fill = true) {
        simulation.fill = fill;
        sdk::DeviceInfo::setSystemMemoryMB(memoryMB);
        mobile = std::make_unique<sdk::SimulatedRewardedVideoAd>(simulation, &engine);
        video = std::make_unique<sdk::SimulatedVideoAds>(simulation, &engine);
        engine.provide<sdk::RewardedVideoAd>(*mobile);
        engine.provide<sdk::VideoAds>(*video);
        openMenu();
        // Assigned after openMenu(), because it is set on the menu which that call brings up.
        menu().showRewardedVideo = [this] { AdsManager::ShowFor(engine); };
        make("AdsManager").addComponent<AdsManager>();
        make("VideoAds").addComponent<VideoAds>();
        // Both networks are asked whatever the memory, so even a big device shows one load request
        // on the mobile network.
        VideoAds::Instance(engine)->InitializeVideoAds("game/1");
        AdsManager::Instance(engine)->RequestRewardBasedVideo(kUnit);
        settle();
    }
    // Lets every event already caused reach the main thread and be handled there, and what
    // those handlers asked of the networks answer in turn.
    void settle() {
        // One round is not enough, because events cause further events. When a video closes, its
        // handler asks for another, and the answer to that request is only handled in a later
        // round.
        for (int round = 0; round < 3; ++round) {
            sdk::AdWorker::flushAll();
            stepFrames(1);
        }
    }
    int coins() const { return prefs->getInt("totalscore"); }
    sdk::VideoOverlay* overlay() const { return engine.service<sdk::VideoOverlay>(); }
    // No overlay service means that no video is up.
    bool videoShown() const { return overlay() && overlay()->isShown(); }
    // Presses the button; true when a video came up.
    bool pressReward() {
        press("RewardedVideo");
        stepFrames(1);
        return videoShown();
    }
    // Leaves without finishing anything if no video came up; the assertion ends this helper, not
    // the test calling it.
    void watch() {
        ASSERT_TRUE(pressReward());
        overlay()->finish();
        settle();
    }
};

TEST_F(RewardedVideoTest, BigDeviceWithTheVideoNetworkReadyPaysExactly300OnFinish) {
    launch(2048);
    prefs->setInt("totalscore", 1234);
    ASSERT_TRUE(VideoAds::Instance(engine)->videoready);
    ASSERT_TRUE(pressReward());
    // Showing the video uses up the one that was ready. The press is on record from here until the
    // payment clears it.
    EXPECT_FALSE(VideoAds::Instance(engine)->videoready);
    EXPECT_TRUE(GUIManager::reward);
    overlay()->finish();
    settle();
    // 1234 + 300 = 1534, in the stored total and in the menu's label alike.
    EXPECT_EQ(coins(), 1534);
    EXPECT_FALSE(GUIManager::reward);
    EXPECT_EQ(label("scoreText"), "1534");
    // The mobile network was asked once at launch and never shown.
    EXPECT_EQ(mobile->loadRequests(), 1);
}

TEST_F(RewardedVideoTest, BigDeviceWithTheNetworkNotReadyDoesNothingAndLogsNothing) {
    launch(2048, false);
    // Counted after launch, so that only lines caused by the press can make a difference.
    const auto before = log.lines().size();
    EXPECT_FALSE(pressReward());
    settle();
    EXPECT_EQ(log.lines().size(), before);
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(mobile->loadRequests(), 1);  // the other network is not tried
    // The press stays on record until a video of this menu visit pays.
    EXPECT_TRUE(GUIManager::reward);
}

TEST_F(RewardedVideoTest, SkipThenWatchInOneMenuVisitPaysOnce) {
    launch(2048);
    ASSERT_TRUE(pressReward());
    // Closing early is the skip: it pays nothing but leaves the press on record. The second press
    // adds no second payment, so the full watch brings 300 and not 600.
    overlay()->close();
    settle();
    EXPECT_EQ(coins(), 0);
    ASSERT_TRUE(VideoAds::Instance(engine)->videoready);  // the network loaded its next one
    watch();
    EXPECT_EQ(coins(), 300);
    // A later finish with no press behind it pays nothing.
    video->show(kPlacement);
    stepFrames(1);
    overlay()->finish();
    settle();
    EXPECT_EQ(coins(), 300);
}

TEST_F(RewardedVideoTest, VideoThatBreaksWarnsAndPaysNothing) {
    launch(2048);
    ASSERT_TRUE(pressReward());
    // Neither a finish nor a skip; the warning is the only trace it leaves.
    overlay()->fail();
    settle();
    EXPECT_TRUE(log.contains(core::LogLevel::Warning, "The ad did not finish due to an error."));
    EXPECT_EQ(coins(), 0);
}

TEST_F(RewardedVideoTest, SmallDeviceShowsTheLoadedVideoPaysAndRequestsAnother) {
    launch(512);
    EXPECT_TRUE(log.contains("HandleRewardBasedVideoLoaded event received."));
    ASSERT_TRUE(pressReward());
    EXPECT_TRUE(AdsManager::Instance(engine)->reward_shown);
    overlay()->finish();
    settle();
    EXPECT_EQ(coins(), 300);
    // Raised while the video is up and lowered again once it has paid and closed.
    EXPECT_FALSE(AdsManager::Instance(engine)->reward_shown);
    for (const char* line :
         {"HandleRewardBasedVideoOpened event received", "HandleRewardBasedVideoStarted event received",
          "HandleRewardBasedVideoRewarded event received for 10 coins", "HandleRewardBasedVideoClosed event received"})
        EXPECT_EQ(log.countContaining(line), 1) << line;
    // One request at launch and one after the video closed, which has already been filled.
    EXPECT_EQ(mobile->loadRequests(), 2);
    EXPECT_TRUE(mobile->isLoaded());
}

TEST_F(RewardedVideoTest, SmallDeviceWithoutAVideoRequestsAgainAndSaysSo) {
    launch(512, false);
    EXPECT_EQ(log.countContaining("HandleRewardBasedVideoFailedToLoad event received with message: "), 1);
    EXPECT_FALSE(pressReward());
    EXPECT_EQ(log.countContaining("Reward based video ad is not ready yet."), 1);
    settle();
    // The failed launch request is the first and the press, finding no video, makes the second.
    // That one fails as well, and settling for three rounds brings no third.
    EXPECT_EQ(mobile->loadRequests(), 2);
    // A failed load is not retried by itself.
    EXPECT_EQ(log.countContaining("HandleRewardBasedVideoFailedToLoad event received"), 2);
    EXPECT_EQ(coins(), 0);
}

// One request at launch plus one after each of ten videos makes 11 loads, while the events of a
// shown video come 10 times. A handler attached again with every request would push these counts
// up.
TEST_F(RewardedVideoTest, TenVideosMakeTenNewRequestsAndEveryEventIsHandledOnce) {
    launch(512);
    for (int i = 0; i < 10; ++i) watch();
    EXPECT_EQ(coins(), 3000);
    EXPECT_EQ(mobile->loadRequests(), 11);
    EXPECT_EQ(log.countContaining("HandleRewardBasedVideoLoaded event received."), 11);
    for (const char* line : {"HandleRewardBasedVideoOpened", "HandleRewardBasedVideoStarted",
                             "HandleRewardBasedVideoRewarded", "HandleRewardBasedVideoClosed"})
        EXPECT_EQ(log.countContaining(line), 10) << line;
}

TEST_F(RewardedVideoTest, RewardAfterTheMenuRestartedPaysNothing) {
    for (int memory : {512, 2048}) {
        SCOPED_TRACE(memory);
        // Done by hand so that the second memory size starts from a clean engine, balance and
        // press record.
        TearDown();
        SetUp();
        launch(memory);
        ASSERT_TRUE(pressReward());
        openMenu();  // the menu starts again while the video plays
        // The video outlives the menu's restart, but the press belonged to the earlier visit, so
        // finishing it pays nothing on either network.
        ASSERT_TRUE(videoShown());
        overlay()->finish();
        settle();
        EXPECT_EQ(coins(), 0);
    }
}

TEST_F(RewardedVideoTest, InstancesAreFoundOnceAndKeptAcrossLoads) {
    launch(2048);
    AdsManager* ads = AdsManager::Instance(engine);
    VideoAds* videoAds = VideoAds::Instance(engine);
    openMenu();
    // The same addresses after another menu load: the objects were kept, not found or made anew.
    EXPECT_EQ(AdsManager::Instance(engine), ads);
    EXPECT_EQ(VideoAds::Instance(engine), videoAds);
    EXPECT_EQ(ads->deviceMem, 2048);
    EXPECT_TRUE(video->testMode());
}

TEST(AdsManagerAmount, ShowsTheAmountAsTheNetworkReportedIt) {
    const struct {
        double amount;
        // 2.5 keeps its fraction, whole numbers get no decimal point, and a million is written
        // out, where default stream formatting would give 1e+06.
        const char* text;
    } cases[] = {{10, "10"}, {2.5, "2.5"}, {0, "0"}, {1e6, "1000000"}};
    for (const auto& c : cases) EXPECT_EQ(AdsManager::amountText(c.amount), c.text);
}

TEST_F(RewardedVideoTest, PaymentStopsAtTheTopOfTheRange) {
    launch(2048);
    // 2147483600 + 300 would pass the largest 32-bit int, 2147483647, so the total stops there and
    // only 47 coins are added instead of wrapping to a negative balance.
    prefs->setInt("totalscore", 2147483600);
    watch();
    EXPECT_EQ(coins(), 2147483647);
}

}  // namespace
