/*
 * Checks that a SharedState value and the static fields spread over four game classes carry the
 * same data, both when it is applied and when it is read back. The statics outlive a test, so each
 * test begins with a SharedStateSnapshot that restores them when it goes out of scope.
 */
#include "game/CarBehavior.h"
#include "game/DriftCounter.h"
#include "game/GUIManager.h"
#include "game/GameManager.h"
#include "game/SharedStateSnapshot.h"

#include <gtest/gtest.h>

namespace {

// Every field away from its start, each int a different number.
SharedState midRun() {
    SharedState s;
    s.carindex = 3;
    s.lvl_num_snow = 4;
    s.lvl_num_jungle = 5;
    s.lvl_num_desert = 6;
    // A flag has just two values, so true shows only that it was written. The ints all differ, so
    // they also show a copy that went to the wrong field.
    s.enviro_snow = s.enviro_jungle = s.enviro_desert = true;
    s.reward = s.next_level = true;
    s.lcom = s.lfail = s.lfail_Target = s.car_destroyed = true;
    s.Drift = 1234;
    s.Drift_Col = 7;
    return s;
}

// Reads each static directly instead of through current(), so a field left out of both apply() and
// current() would still be noticed.
void expectStatics(const SharedState& s) {
    EXPECT_EQ(GUIManager::carindex, s.carindex);
    EXPECT_EQ(GUIManager::lvl_num_snow, s.lvl_num_snow);
    EXPECT_EQ(GUIManager::lvl_num_jungle, s.lvl_num_jungle);
    EXPECT_EQ(GUIManager::lvl_num_desert, s.lvl_num_desert);
    EXPECT_EQ(GUIManager::enviro_snow, s.enviro_snow);
    EXPECT_EQ(GUIManager::enviro_jungle, s.enviro_jungle);
    EXPECT_EQ(GUIManager::enviro_desert, s.enviro_desert);
    EXPECT_EQ(GUIManager::reward, s.reward);
    EXPECT_EQ(GameManager::next_level, s.next_level);
    EXPECT_EQ(CarBehavior::lcom, s.lcom);
    EXPECT_EQ(CarBehavior::lfail, s.lfail);
    EXPECT_EQ(CarBehavior::lfail_Target, s.lfail_Target);
    EXPECT_EQ(CarBehavior::car_destroyed, s.car_destroyed);
    EXPECT_EQ(DriftCounter::Drift, s.Drift);
    EXPECT_EQ(DriftCounter::Drift_Col, s.Drift_Col);
}

TEST(SharedStateTest, AppliedValuesReachEveryStaticAndReadBack) {
    // Declared first and so destroyed last, which puts the statics back even when an expectation
    // fails.
    const SharedStateSnapshot keep;
    midRun().apply();
    expectStatics(midRun());
    EXPECT_EQ(SharedState::current(), midRun());
    // Applying the defaults over the mid-run values shows that apply() also writes fields that
    // return to their start.
    SharedState{}.apply();
    expectStatics(SharedState{});
    EXPECT_EQ(SharedState::current(), SharedState{});
}

TEST(SharedStateTest, ASnapshotStartsFromItsStartAndPutsBackWhatItFound) {
    const SharedStateSnapshot keep;
    midRun().apply();
    {
        // Given a state, the snapshot saves what it finds and then applies that state.
        const SharedStateSnapshot fresh{SharedState{}};
        expectStatics(SharedState{});
        GUIManager::enviro_jungle = true;
        GUIManager::carindex = 9;
        DriftCounter::Drift = 77;
        CarBehavior::lcom = true;
    }
    expectStatics(midRun());
    {
        // Without an argument the snapshot leaves the values as they are, yet still restores them
        // at the closing brace.
        const SharedStateSnapshot asFound;
        EXPECT_EQ(SharedState::current(), midRun());
        GameManager::next_level = false;
        DriftCounter::Drift_Col = 0;
    }
    expectStatics(midRun());
}

}  // namespace
