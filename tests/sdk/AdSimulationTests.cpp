/*
 * Checks how ad simulation settings are read from JSON: valid values are taken, and a key that is
 * absent or of the wrong type keeps its default.
 */
#include "platform/core/LogCapture.h"
#include "platform/sdk/AdSimulation.h"

#include <gtest/gtest.h>

namespace {

using sdk::AdSimulation;

TEST(AdSimulationTest, ReadsTheSimulationBlockAndKeepsDefaultsForWhatIsMissingOrWrong) {
    core::LogCapture log;
    // The number 3 is no valid rewardType, so "coins" stays and a warning names the key. The other
    // five values are taken as given.
    const AdSimulation s = AdSimulation::parse(
        R"({"simulation": {"fill": false, "loadDelaySeconds": 0.25, "videoSeconds": 30, "rewardAmount": 7,
             "rewardType": 3, "videoPlacement": "bonus"}})",
        "services.json");
    EXPECT_FALSE(s.fill);
    EXPECT_DOUBLE_EQ(s.loadDelaySeconds, 0.25);
    EXPECT_DOUBLE_EQ(s.videoSeconds, 30);
    EXPECT_DOUBLE_EQ(s.rewardAmount, 7);
    EXPECT_EQ(s.rewardType, "coins");
    EXPECT_EQ(s.videoPlacement, "bonus");
    EXPECT_TRUE(log.contains(core::LogLevel::Warning, "simulation.rewardType"));

    // Without a simulation block the defaults hold: ads fill and a video lasts 5 seconds.
    const AdSimulation none = AdSimulation::parse(R"({"adsAppId": "x"})", "services.json");
    EXPECT_TRUE(none.fill);
    EXPECT_DOUBLE_EQ(none.videoSeconds, 5);
}

TEST(AdSimulationTest, TheShippedFileFillsAndPlacesTheRewardedPlacement) {
    const AdSimulation& s = AdSimulation::shipped();
    EXPECT_TRUE(s.fill);
    EXPECT_EQ(s.videoPlacement, "rewardedVideo");
    EXPECT_GT(s.videoSeconds, 0);
}

}  // namespace
