/*
 * Checks how a finished run is summed up, first by calling RunSummary directly on made-up counters
 * and then by reading the panels of the real level scene. The scene tests follow one order: enter
 * a level, let it run, write the counters, step a frame, end the run, step again and read the
 * panel. Drift and the failed-target flag are static, while flags and checkpoints belong to the
 * car, so the counters are written after the level has been entered. The expected texts contain
 * the levels' own targets, so changing a level's targets means changing these tables.
 */
#include "tests/scenes/LevelRunFixture.h"

#include "game/DriftCounter.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "scenes/LevelPanel.h"
#include "scenes/RunSummary.h"

#include <ostream>
#include <vector>

namespace {

using Counters = RunRecord::Counters;

// One row of the table: the counters a run ended with and the exact sentence expected for them.
struct ReasonCase {
    const char* name;
    Counters counters;
    const char* reason;
};

// Without this googletest would print a failing case as raw bytes.
void PrintTo(const ReasonCase& c, std::ostream* os) { *os << c.name; }

// Needs no engine, since failReason works from the counters alone.
class FailReason : public ::testing::TestWithParam<ReasonCase> {};

// A wreck outranks everything, even targets that are all met. Otherwise the first unmet target in
// the order drift, flags, checkpoints is named: with 100 / 6000, 2 / 7 and 1 / 7 only the drift is
// told. A count equal to its target is met, and a target of 0 cannot be missed.
TEST_P(FailReason, NamesTheWreckOrTheFirstTargetMissed) {
    EXPECT_EQ(RunSummary::failReason(GetParam().counters), GetParam().reason);
}

// Counters: drift, target, flags, target, checkpoints, target, wrecked.
INSTANTIATE_TEST_SUITE_P(
    Table, FailReason,
    ::testing::Values(ReasonCase{"DriftShort", {420, 1500, 0, 0, 0, 0, false}, "Drift points 420 / 1500"},
                      ReasonCase{"OnePointShort", {1499, 1500, 0, 0, 0, 0, false}, "Drift points 1499 / 1500"},
                      ReasonCase{"FlagsShort", {0, 0, 3, 8, 0, 0, false}, "Flags 3 / 8"},
                      ReasonCase{"FlagsShortWithDriftMet", {3100, 3000, 7, 8, 0, 0, false}, "Flags 7 / 8"},
                      ReasonCase{"CheckpointsShort", {5000, 5000, 5, 5, 4, 6, false}, "Checkpoints 4 / 6"},
                      ReasonCase{"DriftBeforeFlags", {100, 6000, 2, 7, 1, 7, false}, "Drift points 100 / 6000"},
                      ReasonCase{"FlagsBeforeCheckpoints", {9000, 8000, 8, 9, 0, 9, false}, "Flags 8 / 9"},
                      ReasonCase{"WreckedBeforeAnyTarget", {100, 1500, 0, 5, 0, 5, true}, "Your car was wrecked"},
                      ReasonCase{"WreckedWithEverythingMet", {1500, 1500, 0, 0, 0, 0, true}, "Your car was wrecked"},
                      ReasonCase{"NothingMissed", {0, 0, 0, 0, 0, 0, false}, "So close!"}),
    [](const ::testing::TestParamInfo<ReasonCase>& tested) { return std::string(tested.param.name); });

TEST(TargetRows, OneRowPerTargetTheLevelHasInTheOrderDriftFlagsCheckpoints) {
    using Row = RunSummary::Row;
    EXPECT_EQ(RunSummary::targetRows({1620, 1500, 0, 0, 0, 0, false}),
              (std::vector<Row>{{"Drift points", "1620 / 1500"}}));
    EXPECT_EQ(RunSummary::targetRows({0, 0, 5, 5, 0, 0, false}), (std::vector<Row>{{"Flags", "5 / 5"}}));
    // A count above its target is shown as it is, 10 / 9, not cut to 9 / 9.
    EXPECT_EQ(RunSummary::targetRows({8100, 8000, 9, 9, 10, 9, false}),
              (std::vector<Row>{{"Drift points", "8100 / 8000"}, {"Flags", "9 / 9"}, {"Checkpoints", "10 / 9"}}));
    // A target of 0 means the level has no such target, so its row is left out even though
    // something was counted.
    EXPECT_TRUE(RunSummary::targetRows({50, 0, 2, 0, 1, 0, false}).empty());
}

// Through the real scene: the car's counters and outcome flags, the level run's panels.
struct RunCase {
    // The targets are not given here: env and level choose a real level, which brings its own.
    const char* name;
    const char* env;
    int level;
    int drift;
    int flags;
    int checkpoints;
    bool wreck;
    const char* reason;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

// Joins the level scene with the table, so each case enters a level afresh.
class FailedPanel : public LevelRun, public ::testing::WithParamInterface<RunCase> {};

TEST_P(FailedPanel, SaysWhyTheRunFailedWithTheCountersItEndedWith) {
    const RunCase& c = GetParam();
    // An ASSERT inside enter only leaves enter; this wrapper ends the test as well, before it
    // touches a car that may not be there.
    ASSERT_NO_FATAL_FAILURE(enter(c.env, c.level, 1));
    stepSeconds(0.5);
    CarBehavior& behavior = car();
    DriftCounter::Drift = c.drift;
    behavior.flag_collect = c.flags;
    behavior.checkpoint_collect = c.checkpoints;
    // A frame passes before the run is ended, so the counters are in place by then.
    stepFrames(1);
    if (c.wreck) {
        // The wreck comes about through the car's health reaching zero, not by setting an outcome
        // flag.
        behavior.health->setValue(0.0f);
    } else {
        // What the car does at the line with a target unmet.
        CarBehavior::lfail_Target = true;
    }
    stepFrames(2);
    // The run must be over before the counters are changed below, or the changes would rightly
    // show on the panel.
    ASSERT_FALSE(manager().game_play->activeSelf());
    // The car drives on, and scores, in the seconds before the panel: the panel tells the run
    // as it ended.
    DriftCounter::Drift += 900;
    // A panel reading the live counters would now be caught: DriftShort would say 1320 / 1500
    // instead of 420 / 1500, and FlagsShort 4 / 8 instead of 3 / 8.
    ++behavior.flag_collect;
    stepSeconds(4.3);
    ASSERT_TRUE(manager().lvl_fail->activeSelf());
    stepFrames(1);
    EXPECT_EQ(text(*manager().lvl_fail->findChild("Card/Subtitle")), c.reason);
    EXPECT_EQ(text(*manager().lvl_fail->findChild("Card/Note")), "Give it another go.");
}

// Where a later target is named, the earlier ones are met on that level: desert 6 gets 3200 drift
// points so that its flags, 6 / 8, are the first thing missed.
INSTANTIATE_TEST_SUITE_P(
    Table, FailedPanel,
    ::testing::Values(RunCase{"DriftShort", "snow", 1, 420, 0, 0, false, "Drift points 420 / 1500"},
                      RunCase{"FlagsShort", "jungle", 5, 0, 3, 0, false, "Flags 3 / 8"},
                      RunCase{"FlagsShortDriftMet", "desert", 6, 3200, 6, 0, false, "Flags 6 / 8"},
                      RunCase{"CheckpointsShort", "desert", 8, 5200, 5, 4, false, "Checkpoints 4 / 5"},
                      RunCase{"DriftFirstOfThree", "jungle", 10, 700, 2, 1, false, "Drift points 700 / 8000"},
                      RunCase{"Wrecked", "snow", 3, 2000, 0, 0, true, "Your car was wrecked"}),
    [](const ::testing::TestParamInfo<RunCase>& tested) { return std::string(tested.param.name); });

class CompletePanel : public LevelRun {
protected:
    // Reads the rows in child order, top target first, and skips the inactive ones, so a row the
    // level does not use may stay in the panel as long as it is hidden.
    std::vector<RunSummary::Row> shownRows() const {
        std::vector<RunSummary::Row> rows;
        core::GameObject& results = *manager().Lvl_complete->findChild("Card/Results");
        for (std::size_t i = 0; i < results.childCount(); ++i) {
            core::GameObject& row = results.child(i);
            if (row.activeSelf()) rows.push_back({text(*row.findChild("Name")), text(*row.findChild("Value"))});
        }
        return rows;
    }
    // The laid-down size rather than the on-screen rect, so it compares directly with
    // kPanelResultRow whatever the canvas scale.
    float cardHeight() const {
        return manager().Lvl_complete->findChild("Card")->getComponent<ui::RectTransform>()->sizeDelta.y;
    }
};

TEST_F(CompletePanel, ShowsEachTargetAgainstItsValueTheCoinsEarnedAndTheNewTotal) {
    // Stored before the level is entered, so the pay-out has an earlier total to add to.
    prefs->setInt("totalscore", 1250);
    ASSERT_NO_FATAL_FAILURE(enter("jungle", 8, 2));
    stepSeconds(0.5);
    DriftCounter::Drift = 5230;
    car().flag_collect = 5;
    car().checkpoint_collect = 6;
    stepFrames(1);
    car().l_com();
    stepFrames(3);
    ASSERT_TRUE(manager().Lvl_complete->activeSelf());
    // Level 8 pays 500 * 8 = 4000, and 1250 + 4000 gives the 5250 in the last row.
    EXPECT_EQ(prefs->getInt("totalscore"), 1250 + 500 * 8);
    using Row = RunSummary::Row;
    EXPECT_EQ(shownRows(), (std::vector<Row>{{"Drift points", "5230 / 5000"},
                                             {"Flags", "5 / 5"},
                                             {"Checkpoints", "6 / 5"},
                                             {"Coins earned", "+4000"},
                                             {"Total", "5250"}}));
    // Nothing new is stored: the store holds only what the pay-out wrote.
    EXPECT_EQ(prefs->getInt("levels_jungle"), 8);
}

TEST_F(CompletePanel, AOneTargetLevelShowsOneTargetRowAndAShorterCard) {
    ASSERT_NO_FATAL_FAILURE(enter("snow", 1, 0));
    stepSeconds(0.5);
    // Exactly the target, which counts as met.
    DriftCounter::Drift = 1500;
    stepFrames(1);
    car().l_com();
    stepFrames(3);
    ASSERT_TRUE(manager().Lvl_complete->activeSelf());
    using Row = RunSummary::Row;
    EXPECT_EQ(shownRows(),
              (std::vector<Row>{{"Drift points", "1500 / 1500"}, {"Coins earned", "+500"}, {"Total", "500"}}));
    // The height with three rows: one target, the coins and the total.
    const float three = cardHeight();

    // The same panel on a three-target level is two rows taller.
    ASSERT_NO_FATAL_FAILURE(enter("desert", 9, 0));
    stepSeconds(0.5);
    DriftCounter::Drift = 6000;
    car().flag_collect = 7;
    car().checkpoint_collect = 7;
    stepFrames(1);
    car().l_com();
    stepFrames(3);
    // Three targets, the coins and the total make five rows, two more than before.
    ASSERT_EQ(shownRows().size(), 5u);
    EXPECT_FLOAT_EQ(cardHeight() - three, 2.0f * kPanelResultRow);
    // The first level's 500 is still in the store, so level 9's 4500 brings the total to 5000.
    EXPECT_EQ(shownRows().back(), (RunSummary::Row{"Total", std::to_string(500 + 500 * 9)}));
}

}  // namespace
