/*
 * Drives simulated video ads through their listener, whose calls are logged as text and compared
 * in order. Initialising starts the first load, and after a shown video ends the next one loads
 * without being asked. Listener calls come from a worker thread while the video runs on engine
 * frames, so tests step frames first and then flush the worker. A show that cannot start still
 * reports an error and a failed finish.
 */
#include "tests/sdk/AdEventLog.h"
#include "tests/ui/UiTest.h"

#include "platform/sdk/AdWorker.h"
#include "platform/sdk/SimulatedVideoAds.h"
#include "platform/sdk/VideoOverlay.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using sdk::AdWorker;
using sdk::SimulatedVideoAds;
using sdk::VideoAds;
using sdk::VideoOverlay;
using Events = std::vector<std::string>;

class Listener : public VideoAds::Listener {
public:
    // Held by reference, so the log has to outlive the listener.
    sdk_test::AdEventLog& log;
    explicit Listener(sdk_test::AdEventLog& l) : log(l) {}
    void onVideoAdsReady(const std::string& p) override { log.add("ready " + p); }
    void onVideoAdsDidStart(const std::string& p) override { log.add("start " + p); }
    void onVideoAdsDidError(const std::string& m) override { log.add("error " + m); }
    void onVideoAdsDidFinish(const std::string& p, VideoAds::ShowResult r) override {
        // Indexed by the numeric value of ShowResult, so the names must stay in the enum's order:
        // value 2 has to be Finished. A reordered enum would log wrong names without failing to
        // compile.
        const char* names[] = {"Failed", "Skipped", "Finished"};
        log.add("finish " + p + " " + names[static_cast<int>(r)]);
    }
};

sdk::AdSimulation quick(bool fill = true) {
    sdk::AdSimulation s;
    s.fill = fill;
    s.loadDelaySeconds = 0;
    s.videoSeconds = 5;
    return s;
}

class VideoAdsTest : public testing_support::UiTest {
protected:
    sdk_test::AdEventLog events;
    // Declared after the log it refers to and before the ads that call it, so destruction runs in
    // the safe order as well.
    Listener listener{events};
    std::unique_ptr<SimulatedVideoAds> ads;

    void make(const sdk::AdSimulation& s) {
        ads = std::make_unique<SimulatedVideoAds>(s, &engine);
        // Each new ads object starts without a listener, so it is set here and not once in SetUp.
        ads->setListener(&listener);
    }
    void SetUp() override {
        UiTest::SetUp();
        make(quick());
    }
    void TearDown() override {
        // The ads were given a pointer to the engine and have to go before it is torn down.
        ads.reset();
        UiTest::TearDown();
    }
    Events settle() {
        AdWorker::flushAll();
        return events.take();
    }
};

TEST_F(VideoAdsTest, EachWayAShownVideoEndsReachesTheListenerAndTheNextVideoLoads) {
    struct Case {
        // Points to the overlay method that ends the video, so one loop can cover finishing,
        // closing and failing.
        void (VideoOverlay::*end)();
        Events finish;
    };
    const Case cases[] = {
        {&VideoOverlay::finish, {"finish rewardedVideo Finished"}},
        {&VideoOverlay::close, {"finish rewardedVideo Skipped"}},
        {&VideoOverlay::fail, {"error the video could not be played", "finish rewardedVideo Failed"}},
    };
    ads->initialize("4444444", true);
    EXPECT_TRUE(ads->testMode());
    ASSERT_EQ(settle(), Events{"ready rewardedVideo"});
    for (const Case& c : cases) {
        ASSERT_TRUE(ads->isReady());
        EXPECT_TRUE(ads->isReady("rewardedVideo"));
        EXPECT_FALSE(ads->isReady("elsewhere"));
        ads->show("rewardedVideo");
        // Readiness is lost in the show call itself, before a frame has drawn the video, so a
        // second show cannot use the same one.
        EXPECT_FALSE(ads->isReady());
        stepFrames(1);
        ASSERT_EQ(settle(), Events{"start rewardedVideo"});
        (engine.service<VideoOverlay>()->*c.end)();
        Events want = c.finish;
        // The automatic reload follows the finish, and the next round relies on it: it calls
        // isReady() without loading anything.
        want.push_back("ready rewardedVideo");
        EXPECT_EQ(settle(), want);
    }
}

TEST_F(VideoAdsTest, ListenerCallsComeFromTheNetworksThread) {
    ads->initialize("4444444", false);
    AdWorker::flushAll();
    ads->show("rewardedVideo");
    // Steps past the 5 s video so that it ends by itself. The log has not been taken since the
    // start, so it holds the full sequence.
    stepSeconds(5.5);
    EXPECT_EQ(settle(), (Events{"ready rewardedVideo", "start rewardedVideo", "finish rewardedVideo Finished",
                                "ready rewardedVideo"}));
    EXPECT_TRUE(events.noneOn(std::this_thread::get_id()));
}

TEST_F(VideoAdsTest, WithoutFillItNeverGetsReadyAndAShowFails) {
    make(quick(false));
    ads->initialize("4444444", true);
    EXPECT_EQ(settle(), Events{"error no fill for the placement"});
    EXPECT_FALSE(ads->isReady());
    ads->show("rewardedVideo");
    stepFrames(1);
    // The overlay may not exist at all here, so both no overlay and a hidden one pass.
    EXPECT_FALSE(engine.service<VideoOverlay>() && engine.service<VideoOverlay>()->isShown());
    // Both calls are expected: the error gives the reason, and the finish releases a game that
    // waits for the show to end.
    EXPECT_EQ(settle(), (Events{"error placement rewardedVideo is not ready", "finish rewardedVideo Failed"}));
}

TEST_F(VideoAdsTest, ARemovedListenerHearsNothingMore) {
    ads->setListener(nullptr);
    ads->initialize("4444444", true);
    EXPECT_EQ(settle(), Events{});
    // Loading does not depend on a listener, so the video still becomes ready.
    EXPECT_TRUE(ads->isReady());
}

}  // namespace
