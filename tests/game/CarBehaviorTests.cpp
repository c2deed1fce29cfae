/*
 * Checks the car script's rules in a scene built by the LevelTest fixture: targets and panels per
 * level, damage and healing, pickups, and the verdict at the finish line. A test usually calls
 * enterLevel, puts health or drift points at a chosen value, delivers a contact or trigger, steps
 * time, and then reads labels, panels, coins and analytics events. Contacts and triggers act at
 * once, while label texts and the wreck check follow on the next frames and the end panels some
 * four seconds later. DriftCounter, GUIManager and the CarBehavior outcome flags are static, so
 * values set before or after enterLevel can mean different things.
 */
#include "tests/game/LevelTest.h"

#include "game/DriftCounter.h"
#include "game/GUIManager.h"
#include "game/Levels.h"
#include "platform/core/GameTime.h"
#include "platform/ui/Slider.h"

#include <gtest/gtest.h>

namespace {

using CarBehaviorTest = LevelTest;
using Env = LevelTest::Env;

// Names a case in failure traces, for example "snow 8", or "none 0" when no environment is chosen.
std::string describe(Env env, int level) {
    return std::string(env == Env::Snow     ? "snow"
                       : env == Env::Jungle ? "jungle"
                       : env == Env::Desert ? "desert"
                                            : "none") +
           " " + std::to_string(level);
}

TEST_F(CarBehaviorTest, StartSetsUpTheLevelsObjectivesAndPanels) {
    struct Case {
        Env env;
        int level;
        int healthval, drift, flags, checks;
        // DriftBox, FlagBox, CheckBox and the three panels.
        bool driftShown, flagsShown, checksShown;
    };
    // A target of 0 means the level lacks that objective and its box and panel stay hidden. Level
    // 11 has no settings of its own, so like Env::None it keeps the scene's health value and gets
    // no objectives.
    const Case cases[] = {
        {Env::Snow, 1, 2, 1500, 0, 0, true, false, false},
        {Env::Jungle, 4, 5, 0, 5, 0, false, true, false},
        {Env::Desert, 6, 7, 3000, 8, 0, true, true, false},
        {Env::Snow, 8, 10, 5000, 5, 5, true, true, true},
        {Env::Jungle, 10, 15, 8000, 9, 9, true, true, true},
        {Env::None, 0, kSceneHealthval, 0, 0, 0, false, false, false},
        {Env::Desert, 11, kSceneHealthval, 0, 0, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.env, c.level));
        enterLevel(c.env, c.level);
        const CarBehavior& b = car();
        EXPECT_EQ(b.healthval, c.healthval);
        EXPECT_EQ(b.driftpoint, c.drift);
        EXPECT_EQ(b.flag, c.flags);
        EXPECT_EQ(b.checkpoint, c.checks);
        EXPECT_EQ(b.flag_collect + b.checkpoint_collect, 0);
        EXPECT_EQ(shown("DriftBox"), c.driftShown);
        EXPECT_EQ(shown("Drift_objective"), c.driftShown);
        EXPECT_EQ(shown("FlagBox"), c.flagsShown);
        EXPECT_EQ(shown("flag_objective"), c.flagsShown);
        EXPECT_EQ(shown("CheckBox"), c.checksShown);
        EXPECT_EQ(shown("Check_objective"), c.checksShown);
        if (c.driftShown) {
            EXPECT_EQ(text("DriftTarget"), std::to_string(c.drift));
        }
        if (c.flagsShown) {
            EXPECT_EQ(text("FlagTarget"), std::to_string(c.flags));
        }
        if (c.checksShown) {
            EXPECT_EQ(text("CheckTarget"), std::to_string(c.checks));
        }
        EXPECT_EQ(b.Marker->layer(), 10);
        EXPECT_EQ(object("Health").getComponent<ui::Slider>()->maxValue, 100.0f);
    }
}

TEST_F(CarBehaviorTest, ReadOutsShowProgressAgainstTheTargets) {
    enterLevel(Env::Snow, 1);
    DriftCounter::Drift = 730;
    // The points were written straight to the counter; the label catches up when a frame runs.
    stepFrames(1);
    EXPECT_EQ(text("driftText"), "Drift Point 730 / 1500");
    // No flag or checkpoint objective: those labels are hidden themselves.
    EXPECT_FALSE(shown("flagText"));
    EXPECT_FALSE(shown("checkpointtext"));

    enterLevel(Env::Desert, 8);
    enterTrigger("flag");
    enterTrigger("flag");
    enterTrigger("checkpoint");
    stepFrames(1);
    // Entering the new level cleared the 730 points from the first half.
    EXPECT_EQ(text("driftText"), "Drift Point 0 / 5000");
    EXPECT_EQ(text("flagText"), "Flag Collect 2 / 5");
    EXPECT_EQ(text("checkpointtext"), "Checkpoint Collect 1 / 5");
    EXPECT_TRUE(shown("flagText"));
}

TEST_F(CarBehaviorTest, StreakReadOutFollowsTheCounterAndCarriesIntoTheNextRun) {
    DriftCounter::Drift = 900;
    DriftCounter::Drift_Col = 7;
    enterLevel(Env::Snow, 2);
    // Of the two counters set above, only the points start over with a level; the streak of 7 is
    // kept and shown.
    EXPECT_EQ(DriftCounter::Drift, 0);
    EXPECT_TRUE(shown("driftCount"));
    EXPECT_EQ(text("driftCountText"), "7");

    DriftCounter::Count(1.0f, 1.0f, 60.0f, 0.02);  // full lock ends the streak
    stepFrames(1);
    EXPECT_FALSE(shown("driftCount"));
    // Steering 0.5 at speed 60 for a 0.02 s step is worth 1 point, so two calls bring both the
    // streak and the drift points to 2.
    DriftCounter::Count(0.5f, 1.0f, 60.0f, 0.02);
    DriftCounter::Count(0.5f, 1.0f, 60.0f, 0.02);
    stepFrames(1);
    EXPECT_TRUE(shown("driftCount"));
    EXPECT_EQ(text("driftCountText"), "2");
    EXPECT_EQ(text("driftText"), "Drift Point 2 / 2500");
}

TEST_F(CarBehaviorTest, WallHitsCostTheLevelsHealthAndShowStagesInsideStrictBounds) {
    struct Case {
        Env env;
        int level;
        float before;
        std::string fireBefore;
        float after;
        std::string fireAfter;
    };
    // Each digit is one fire stage, 1 when shown. A hit subtracts the level's health value, and
    // the result picks a stage from ranges 20 wide that exclude their ends: 81 - 2 = 79 lies
    // between 60 and 80 and shows the second stage alone, while 82 - 2 = 80 lies in no range and
    // leaves the stages as they were.
    const Case cases[] = {
        {Env::Snow, 1, 100, "000000", 98, "100000"},
        {Env::Snow, 1, 82, "001000", 80, "001000"},  // exactly on a bound: unchanged
        {Env::Snow, 1, 81, "000000", 79, "010000"},
        {Env::Snow, 1, 62, "100000", 60, "100000"},
        {Env::Snow, 1, 61, "100000", 59, "001000"},
        {Env::Snow, 1, 41, "000000", 39, "000100"},
        {Env::Snow, 1, 21, "000000", 19, "000010"},
        {Env::Jungle, 10, 100, "000000", 85, "100000"},
        {Env::Jungle, 10, 85, "100000", 70, "010000"},
        {Env::Desert, 9, 10, "000010", 0, "000010"},  // clamped at 0; the frame check takes over
        {Env::None, 0, 100, "000000", 93, "100000"},  // no level: the scene's value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.env, c.level) + " from " + std::to_string(c.before));
        enterLevel(c.env, c.level);
        setHealth(c.before);
        setFire(c.fireBefore);
        hitWall();
        EXPECT_EQ(health(), c.after);
        EXPECT_EQ(fire(), c.fireAfter);
    }
}

TEST_F(CarBehaviorTest, OtherTagsDoNothing) {
    enterLevel(Env::Snow, 8);
    core::GameObject& rock = make("Rock");
    rock.setTag("rock");
    // The unknown tag is delivered both as a contact and as a trigger, since the script handles
    // the two separately.
    engine.scripts().deliverContact(car(), rock);
    engine.scripts().deliverTriggerEnter(car(), rock);
    core::GameObject& flagAsWall = make("Flag");
    flagAsWall.setTag("flag");
    engine.scripts().deliverContact(car(), flagAsWall);  // a flag only counts as a trigger
    stepFrames(1);
    EXPECT_EQ(health(), 100.0f);
    EXPECT_EQ(car().flag_collect, 0);
    EXPECT_FALSE(rock.isDestroyed());
    EXPECT_FALSE(CarBehavior::lfail_Target);
}

TEST_F(CarBehaviorTest, HealthPickupHealsInFourStepsAndIsUsedUp) {
    struct Case {
        float before;
        float after;
        std::string fireAfter;
        bool smoke;
    };
    // Each step works on the value the one before it left, so a lower start can end higher: 30
    // gains 30, 20 and 10 to reach 90, while 40 gains 30 to reach 70, skips the step of 20, gains
    // 10 and stops at 80. The stage follows the final value; 80 and 100 are bounds, so there the
    // old display stays.
    const Case cases[] = {
        {10, 90, "100000", true},   // 10 -> 80 -> 90
        {40, 80, "000100", false},  // 40 -> 70 -> 80: on a bound, the display stays
        {30, 90, "100000", true},   // 30 -> 60 -> 80 -> 90
        {95, 95, "100000", true},   // nothing to heal; the stage is shown again
        {55, 85, "100000", true},   // 55 -> 75 -> 85
        {100, 100, "000100", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        enterLevel(Env::Snow, 5);
        setHealth(c.before);
        setFire("000100");
        // Drops lines from entering the level and from earlier cases, so the count below belongs
        // to this pickup.
        log.clear();
        core::GameObject& pickup = enterTrigger("health");
        EXPECT_EQ(health(), c.after);
        EXPECT_EQ(fire(), c.fireAfter);
        // The line goes with showing the first stage: once per pickup however many steps healed,
        // and not at all when the result is on a bound.
        EXPECT_EQ(log.countContaining("SMOKKKKKKKKKK"), c.smoke ? 1 : 0);
        EXPECT_TRUE(pickup.isDestroyed());
    }
}

TEST_F(CarBehaviorTest, FlagsAndCheckpointsCountOnceAndDisappear) {
    enterLevel(Env::Snow, 8);
    core::GameObject& flag = enterTrigger("flag");
    EXPECT_TRUE(flag.isDestroyed());
    // Reported again before it has left the world: still one.
    engine.scripts().deliverTriggerEnter(car(), flag);
    core::GameObject& checkpoint = enterTrigger("checkpoint");
    engine.scripts().deliverTriggerEnter(car(), checkpoint);
    EXPECT_EQ(car().flag_collect, 1);
    EXPECT_EQ(car().checkpoint_collect, 1);
    // The flag was marked destroyed at once but leaves the scene only when a frame passes, which
    // is why it could be delivered twice above.
    stepFrames(1);
    EXPECT_EQ(engine.findByPath("**/flag1"), nullptr);
}

TEST_F(CarBehaviorTest, DestroyedCarShowsTheWreckAndFailsOnceDespiteMoreHits) {
    enterLevel(Env::Jungle, 10);  // 15 per hit
    setHealth(10);
    setFire("000010");
    // 10 - 15 is clamped to 0, which lies in no stage's range, so the fifth stage stays as it was
    // set.
    hitWall();
    EXPECT_EQ(health(), 0.0f);
    EXPECT_EQ(fire(), "000010");
    stepFrames(2);  // the car's check and the level run's watch, in either order
    // The sixth stage is the wreck; it joins the stage already shown instead of replacing it.
    EXPECT_EQ(fire(), "000011");
    EXPECT_TRUE(CarBehavior::car_destroyed);
    EXPECT_FALSE(CarBehavior::lfail);
    EXPECT_TRUE(shown("TextWatsed"));
    EXPECT_FALSE(shown("game_play"));
    // Five more hits over 50 frames on a car already at 0. The single LevelFail at the end shows
    // that they do not start the failure again.
    for (int i = 0; i < 5; ++i) {
        hitWall();
        stepFrames(10);
        EXPECT_FALSE(CarBehavior::lfail);
    }
    stepSeconds(4.0);
    EXPECT_TRUE(shown("lvl_fail"));
    EXPECT_FALSE(shown("TextWatsed"));
    EXPECT_EQ(analytics.events, std::vector<std::string>{"LevelFail"});
}

// Through the finish line to the panel the level run shows, with the coins it pays.
TEST_F(CarBehaviorTest, FinishLineJudgesEveryObjectiveOfTheLevel) {
    struct Case {
        Env env;
        int level;
        int drift, flags, checks;
        enum { Complete, Fail, Nothing } outcome;
        int coins;
    };
    // Every target has to be met: 1499 of 1500 points fails, and 9000 points do not make up for 4
    // of 5 flags. The coins in the completed rows are 500 times the level, such as 8 * 500 = 4000.
    // Without a level, crossing the line has no outcome at all.
    const Case cases[] = {
        {Env::Snow, 1, 1500, 0, 0, Case::Complete, 500},    {Env::Snow, 1, 1499, 0, 0, Case::Fail, 0},
        {Env::Jungle, 4, 0, 5, 0, Case::Complete, 2000},    {Env::Jungle, 4, 9000, 4, 0, Case::Fail, 0},
        {Env::Desert, 7, 3999, 10, 0, Case::Fail, 0},       {Env::Desert, 8, 5000, 5, 4, Case::Fail, 0},
        {Env::Desert, 8, 5000, 5, 5, Case::Complete, 4000}, {Env::Snow, 10, 8000, 9, 9, Case::Complete, 5000},
        {Env::None, 0, 0, 0, 0, Case::Nothing, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.env, c.level) + " drift " + std::to_string(c.drift));
        // Coins and recorded events outlast a level, so they are cleared for each case.
        prefs->setInt("totalscore", 0);
        analytics.events.clear();
        enterLevel(c.env, c.level);
        for (int i = 0; i < c.flags; ++i) enterTrigger("flag");
        for (int i = 0; i < c.checks; ++i) enterTrigger("checkpoint");
        // Set only after enterLevel, which would clear it, and before the line is crossed, when
        // the targets are judged.
        DriftCounter::Drift = c.drift;
        core::GameObject& line = crossFinish();
        // The banner is the line's grandchild, child 0 of child 0, and appears at the crossing
        // itself, well before the panel.
        EXPECT_EQ(line.child(0).child(0).activeSelf(), c.outcome == Case::Complete);
        EXPECT_EQ(CarBehavior::lfail_Target, c.outcome == Case::Fail);
        stepFrames(1);
        // A failure hides the play panel by the next frame; a completed level still shows it at
        // this point.
        EXPECT_EQ(shown("game_play"), c.outcome != Case::Fail);
        // Waits of 3.9 and then 0.2 seconds bracket the four-second delay: no end panel before it,
        // the right one after it.
        stepSeconds(3.9);
        EXPECT_FALSE(shown("Lvl_complete"));
        EXPECT_FALSE(shown("lvl_fail"));
        stepSeconds(0.2);
        EXPECT_EQ(shown("Lvl_complete"), c.outcome == Case::Complete);
        EXPECT_EQ(shown("lvl_fail"), c.outcome == Case::Fail);
        EXPECT_FALSE(shown("TextWatsed"));
        EXPECT_EQ(prefs->getInt("totalscore"), c.coins);
        const std::vector<std::string> events = c.outcome == Case::Complete ? std::vector<std::string>{"LevelComplete"}
                                                : c.outcome == Case::Fail   ? std::vector<std::string>{"LevelFail"}
                                                                            : std::vector<std::string>{};
        EXPECT_EQ(analytics.events, events);
        EXPECT_EQ(engine.time().timeScale(), c.outcome == Case::Nothing ? 1.0 : core::GameTime::kPausedScale);
        // A finished level leaves the game at the paused scale, and the next case needs the normal
        // clock for its own delay.
        engine.time().setTimeScale(1.0);
    }
}

TEST_F(CarBehaviorTest, CrossingTheLineAgainCompletesTheLevelOnce) {
    enterLevel(Env::Snow, 2);
    DriftCounter::Drift = 2500;
    crossFinish();
    stepSeconds(1.0);
    crossFinish();  // judged again: still met, the banner shows, but no second completion
    // This makes 4.5 seconds since the first crossing but only 3.5 since the second, so the panel
    // shows that the second did not restart the delay.
    stepSeconds(3.5);
    EXPECT_TRUE(shown("Lvl_complete"));
    // Level 2 pays 2 * 500 once; a second completion would make it 2000.
    EXPECT_EQ(prefs->getInt("totalscore"), 1000);
    // Even once the game runs again, nothing more is paid.
    engine.time().setTimeScale(1.0);
    stepSeconds(5.0);
    EXPECT_EQ(prefs->getInt("totalscore"), 1000);
    EXPECT_EQ(analytics.events, std::vector<std::string>{"LevelComplete"});
}

TEST_F(CarBehaviorTest, WreckedCarCrossingTheLineUnmetFailsOnce) {
    enterLevel(Env::Snow, 3);
    setHealth(1);
    hitWall();
    stepFrames(1);
    // The points are still 0, so a missed target comes on top of the wreck failure already under
    // way. Both crossings have to end in the same single LevelFail.
    crossFinish();
    stepFrames(1);
    crossFinish();
    stepSeconds(4.1);
    EXPECT_TRUE(shown("lvl_fail"));
    engine.time().setTimeScale(1.0);
    // With the clock running again, a second failure still waiting would have time to report
    // itself.
    stepSeconds(5.0);
    EXPECT_EQ(analytics.events, std::vector<std::string>{"LevelFail"});
}

TEST_F(CarBehaviorTest, LComRaisesTheFlagAndStopsTheGame) {
    enterLevel(Env::None, 0);  // no level run acts on the flag here
    // The method is called through its bound name, the same name under which the car schedules it
    // after a met finish.
    ASSERT_TRUE(engine.bindings().invoke(car(), "l_com"));
    EXPECT_TRUE(CarBehavior::lcom);
    EXPECT_EQ(engine.time().timeScale(), core::GameTime::kPausedScale);
}

TEST_F(CarBehaviorTest, LevelsScriptOnlyNotesTheFinish) {
    core::GameObject& o = make("Checker");
    Levels& levels = o.addComponent<Levels>();
    core::GameObject& finish = make("Finish");
    finish.setTag("finish");
    core::GameObject& wall = make("Wall");
    wall.setTag("wall");
    engine.scripts().deliverContact(levels, wall);
    // Passing through the finish as a trigger does not count for this script; only the contact
    // further down writes the line.
    engine.scripts().deliverTriggerEnter(levels, finish);
    EXPECT_FALSE(log.contains("Level complete"));
    engine.scripts().deliverContact(levels, finish);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, core::LogLevel::Info);
    EXPECT_EQ(log.lines()[0].tag, "Levels");
    EXPECT_EQ(log.lines()[0].message, "Level complete");
    // The script only logs; the level's outcome flags stay as they were.
    EXPECT_FALSE(CarBehavior::lcom || CarBehavior::lfail_Target);
}

TEST_F(CarBehaviorTest, MissingSceneReferencesWarnOnceAndNeverStopTheCar) {
    // Set by hand instead of through enterLevel, which would supply a fully wired car. The values
    // have to be in place before CarBehavior starts and reads them.
    GUIManager::enviro_snow = true;
    GUIManager::lvl_num_snow = 1;
    core::GameObject& bare = make("BareCar");
    CarBehavior& b = bare.addComponent<CarBehavior>();
    stepFrames(3);
    // Written after the first frames because starting the car clears the points; 1500 is exactly
    // the target of snow 1.
    DriftCounter::Drift = 1500;
    core::GameObject& wall = make("Wall");
    wall.setTag("wall");
    core::GameObject& pickup = make("Pickup");
    pickup.setTag("health");
    core::GameObject& finish = make("Line");
    finish.setTag("finish");
    engine.scripts().deliverContact(b, wall);
    engine.scripts().deliverTriggerEnter(b, pickup);
    engine.scripts().deliverTriggerEnter(b, finish);  // met, but no grandchild to show
    stepFrames(3);
    EXPECT_EQ(b.driftpoint, 1500);
    // The missing banner does not hold up the completion, which is already scheduled.
    EXPECT_TRUE(b.isInvoking("l_com"));
    // Health is needed by the hit, the pickup and the frame checks, yet its absence is reported a
    // single time.
    EXPECT_EQ(log.countContaining("health is not set on <i>BareCar</i>"), 1);
    EXPECT_EQ(log.countContaining("driftText is not set on <i>BareCar</i>"), 1);
    EXPECT_EQ(log.countContaining("'Line' has no child 0 on <i>BareCar</i>"), 1);
    for (const auto& line : log.lines())
        if (line.level == core::LogLevel::Warning) {
            // Each warning ends with the object's name, so a scene author can find the object that
            // lacks the reference.
            EXPECT_TRUE(line.message.ends_with("<i>BareCar</i>")) << line.message;
        }
}

}  // namespace
