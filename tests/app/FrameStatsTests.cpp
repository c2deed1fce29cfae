/*
 * Checks the frame time statistics, first on hand-fed times and then inside a running engine.
 * Times go in as seconds through add, and summary works out the count, the percentiles and the
 * maximum that line and times print. In the engine the statistics are added as a system and
 * collect frames by themselves.
 */
#include "app/FrameStats.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

// Nearest rank picks a real sample, the one at p x count rounded up in sorted order. For four
// samples p50 is the 2nd and p99 the 4th (3.96 rounded up). For two hundred p99 is the 198th, so a
// single spike, sorted last, shows only in max.
TEST(FrameStats, MedianNinetyNinthAndLongestByNearestRank) {
    struct Case {
        std::vector<double> milliseconds;
        double p50, p99, max;
    };
    std::vector<double> oneToHundred;
    for (int i = 100; i >= 1; --i) oneToHundred.push_back(i);  // out of order on purpose
    std::vector<double> steadyWithOneSpike(199, 2.0);
    steadyWithOneSpike.insert(steadyWithOneSpike.begin() + 50, 400.0);
    const Case cases[] = {
        {{5.0}, 5.0, 5.0, 5.0},
        {{3.0, 1.0}, 1.0, 3.0, 3.0},
        {{4.0, 1.0, 3.0, 2.0}, 2.0, 4.0, 4.0},
        {oneToHundred, 50.0, 99.0, 100.0},
        // One frame in two hundred is under the 99th percentile but never under the longest.
        {steadyWithOneSpike, 2.0, 2.0, 400.0},
    };
    for (const Case& c : cases) {
        FrameStats stats;
        for (double ms : c.milliseconds) stats.add(ms / 1000.0);
        const FrameStats::Summary s = stats.summary();
        EXPECT_EQ(s.frames, c.milliseconds.size());
        EXPECT_DOUBLE_EQ(s.p50 * 1000.0, c.p50) << c.milliseconds.size();
        EXPECT_DOUBLE_EQ(s.p99 * 1000.0, c.p99) << c.milliseconds.size();
        EXPECT_DOUBLE_EQ(s.max * 1000.0, c.max) << c.milliseconds.size();
    }
}

TEST(FrameStats, TheLineNamesTheCountAndTheTimesInMilliseconds) {
    FrameStats stats;
    // With no frames at all the summary is all zeros.
    EXPECT_EQ(FrameStats::line(stats.summary()), "frames 0, p50 0.00 ms, p99 0.00 ms, max 0.00 ms");
    for (double s : {0.0012, 0.0034, 0.0089}) stats.add(s);
    EXPECT_EQ(FrameStats::line(stats.summary()), "frames 3, p50 3.40 ms, p99 8.90 ms, max 8.90 ms");
    EXPECT_EQ(FrameStats::times(stats.summary()), "p50 3.40 ms, p99 8.90 ms, max 8.90 ms");
}

class FrameStatsInEngine : public testing_support::EngineFixture {};

// Every frame the engine runs counts once, the last one too, and a scene built at the end of
// a frame makes that frame the longest.
TEST_F(FrameStatsInEngine, CountsEveryFrameAndTheSceneBuildingOneIsTheLongest) {
    constexpr auto kBuild = std::chrono::milliseconds(40);
    engine.scenes().registerScene(0, "Quick", [](core::Engine&, core::Scene&) {});
    engine.scenes().registerScene(1, "Slow", [&](core::Engine&, core::Scene&) { std::this_thread::sleep_for(kBuild); });
    engine.scenes().loadNow(0);
    FrameStats stats;
    engine.addSystem(stats);
    stepFrames(5);
    EXPECT_EQ(stats.summary().frames, 5u);
    ASSERT_TRUE(engine.scenes().load(1));
    stepFrames(7);
    // The statistics are a local object, so they leave the engine before going out of scope.
    engine.removeSystem(stats);
    const FrameStats::Summary s = stats.summary();
    EXPECT_EQ(s.frames, 12u);
    // Only a lower bound holds: sleep_for lasts at least 40 ms but may take longer on a busy
    // machine.
    EXPECT_GE(s.max, std::chrono::duration<double>(kBuild).count());
}

}  // namespace
