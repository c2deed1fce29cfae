/*
 * Follows a simulated rewarded video ad from load to close, logging each event as text so that
 * whole sequences can be compared. Load results and ad events are raised on a worker thread, while
 * the video itself runs in an overlay driven by engine frames. A test therefore steps frames to
 * move the video and flushes the worker to collect events. One load allows one show, and the
 * reward comes only when the video finishes.
 */
#include "tests/sdk/AdEventLog.h"
#include "tests/ui/UiTest.h"

#include "platform/sdk/AdWorker.h"
#include "platform/sdk/SimulatedRewardedVideoAd.h"
#include "platform/sdk/VideoOverlay.h"

#include <string>
#include <thread>
#include <vector>

namespace {

using sdk::AdWorker;
using sdk::SimulatedRewardedVideoAd;
using sdk::VideoOverlay;
using Events = std::vector<std::string>;

// With no load delay a flush is enough to complete a load, without stepping time. The 5 second
// length is what the stepped times below are measured against.
sdk::AdSimulation quick(bool fill = true) {
    sdk::AdSimulation s;
    s.fill = fill;
    s.loadDelaySeconds = 0;
    s.videoSeconds = 5;
    s.rewardAmount = 10;
    return s;
}

class RewardedVideoAdTest : public testing_support::UiTest {
protected:
    sdk_test::AdEventLog events;
    std::unique_ptr<SimulatedRewardedVideoAd> ad;

    // Also replaces an earlier ad, so a test can switch to other settings. The new ad gets its own
    // set of logging handlers.
    void make(const sdk::AdSimulation& s) {
        ad = std::make_unique<SimulatedRewardedVideoAd>(s, &engine);
        ad->onLoaded([this] { events.add("loaded"); });
        ad->onFailedToLoad([this](const std::string& m) { events.add("failed: " + m); });
        ad->onOpening([this] { events.add("opening"); });
        ad->onStarted([this] { events.add("started"); });
        ad->onRewarded(
            [this](const std::string& t, double a) { events.add("rewarded " + t + " " + std::to_string(int(a))); });
        ad->onClosed([this] { events.add("closed"); });
    }
    void SetUp() override {
        UiTest::SetUp();
        make(quick());
    }
    void TearDown() override {
        // The ad was given a pointer to the engine, so it goes before the base class tears down.
        ad.reset();
        UiTest::TearDown();
    }
    // Waits for the worker first so the list is complete. Taking the events also empties the log,
    // so each call returns just what happened since the last one.
    Events settle() {
        AdWorker::flushAll();
        return events.take();
    }
    // Leaves the video running near its start with the log emptied, so a caller sees only the
    // events of how it ends.
    void loadAndShow() {
        ad->loadAd(sdk::AdRequest::Builder().build(), "unit/1");
        ASSERT_EQ(settle(), Events{"loaded"});
        ASSERT_TRUE(ad->isLoaded());
        ad->show();
        stepFrames(1);
        ASSERT_TRUE(engine.service<VideoOverlay>() && engine.service<VideoOverlay>()->isShown());
        ASSERT_EQ(settle(), (Events{"opening", "started"}));
    }
};

TEST_F(RewardedVideoAdTest, AVideoWatchedToTheEndRewardsThenClosesAllOnTheNetworksThread) {
    loadAndShow();
    // 4.5 s is short of the 5 s video, so there must be no reward yet. The next second takes it
    // past the end.
    stepSeconds(4.5);
    EXPECT_EQ(settle(), Events{});
    stepSeconds(1.0);
    EXPECT_FALSE(engine.service<VideoOverlay>()->isShown());
    EXPECT_EQ(settle(), (Events{"rewarded coins 10", "closed"}));
    EXPECT_TRUE(events.noneOn(std::this_thread::get_id()));
    // The ad is used up: a second show shows nothing until the next load.
    EXPECT_FALSE(ad->isLoaded());
    ad->show();
    stepFrames(1);
    EXPECT_FALSE(engine.service<VideoOverlay>()->isShown());
    EXPECT_EQ(settle(), Events{});
    EXPECT_EQ(ad->loadRequests(), 1);
}

TEST_F(RewardedVideoAdTest, ClosingEarlyOrAFailedVideoClosesWithoutAReward) {
    loadAndShow();
    stepSeconds(2);
    ASSERT_TRUE(ui.press(*engine.findByPath("Video Ad/Video/Close")));
    stepFrames(1);
    EXPECT_FALSE(engine.service<VideoOverlay>()->isShown());
    EXPECT_EQ(settle(), Events{"closed"});

    // The same ad can be loaded again after an early close. This time the video breaks off, which
    // the game hears as a plain close.
    loadAndShow();
    engine.service<VideoOverlay>()->fail();
    EXPECT_EQ(settle(), Events{"closed"});
}

TEST_F(RewardedVideoAdTest, ALoadFailsWithAMessageWhenNothingFillsOrTheUnitIsMissing) {
    struct Case {
        bool fill;
        const char* unit;
        const char* event;
    };
    // The second case has fill switched on, so the empty unit alone makes the load fail.
    const Case cases[] = {
        {false, "unit/1", "failed: No fill"},
        {true, "", "failed: Invalid request: no ad unit identifier"},
    };
    for (const Case& c : cases) {
        make(quick(c.fill));
        ad->loadAd(sdk::AdRequest::Builder().build(), c.unit);
        EXPECT_EQ(settle(), Events{c.event}) << c.unit;
        EXPECT_FALSE(ad->isLoaded());
    }
}

TEST_F(RewardedVideoAdTest, TenVideosInARowEachRaiseEveryEventOnce) {
    // The game loads the next ad from its closed handler, on the network's thread.
    ad->onClosed([this] { ad->loadAd(sdk::AdRequest::Builder().build(), "unit/1"); });
    ad->loadAd(sdk::AdRequest::Builder().build(), "unit/1");
    for (int i = 0; i < 10; ++i) {
        // Completes the load requested at the start or by the previous round's closed handler,
        // since show() needs a loaded ad.
        AdWorker::flushAll();
        ASSERT_TRUE(ad->isLoaded()) << i;
        ad->show();
        stepFrames(1);
        engine.service<VideoOverlay>()->finish();
        AdWorker::flushAll();
    }
    AdWorker::flushAll();
    Events want;
    for (int i = 0; i < 10; ++i)
        want.insert(want.end(), {"loaded", "opening", "started", "rewarded coins 10", "closed"});
    // The tenth close also asks for a load, which leaves one "loaded" with no show after it. That
    // makes 1 first load plus 10 from the handler, 11 in all.
    want.push_back("loaded");
    EXPECT_EQ(events.take(), want);
    EXPECT_EQ(ad->loadRequests(), 11);
}

TEST(RewardedVideoAdWithoutEngineTest, AShowWithNothingToDrawInClosesWithoutAReward) {
    core::LogCapture log;
    sdk_test::AdEventLog events;
    SimulatedRewardedVideoAd ad(quick());
    ad.onRewarded([&](const std::string&, double) { events.add("rewarded"); });
    ad.onClosed([&] { events.add("closed"); });
    ad.loadAd(sdk::AdRequest::Builder().build(), "unit/1");
    AdWorker::flushAll();
    // The ad was loaded first, so the missing engine and not a missing ad is what ends this show.
    // The game still hears the close and is not left waiting.
    ad.show();
    AdWorker::flushAll();
    EXPECT_EQ(events.take(), Events{"closed"});
    EXPECT_TRUE(log.contains(core::LogLevel::Warning, "no engine"));
}

}  // namespace
