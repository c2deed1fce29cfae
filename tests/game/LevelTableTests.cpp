/*
 * Pins the ten rows of the level table value by value, then checks how the current level follows
 * from the environment flags and level numbers that GUIManager keeps as statics. The second test
 * writes those statics directly, so it holds a snapshot guard for its whole body.
 */
#include "game/GUIManager.h"
#include "game/LevelTable.h"
#include "game/SharedStateSnapshot.h"

#include <gtest/gtest.h>

namespace {

TEST(LevelTableTest, TenLevelsWithTheirTargets) {
    struct Case {
        int level, healthval, drift, flags, checks;
    };
    const Case cases[] = {
        {1, 2, 1500, 0, 0}, {2, 3, 2500, 0, 0},  {3, 4, 3500, 0, 0},  {4, 5, 0, 5, 0},     {5, 6, 0, 8, 0},
        {6, 7, 3000, 8, 0}, {7, 8, 4000, 10, 0}, {8, 10, 5000, 5, 5}, {9, 12, 6000, 7, 7}, {10, 15, 8000, 9, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const auto row = LevelTable::row(c.level);
        // An assertion and not an expectation, because the next lines dereference the row.
        ASSERT_TRUE(row);
        EXPECT_EQ(row->healthval, c.healthval);
        EXPECT_EQ(row->driftpoint, c.drift);
        EXPECT_EQ(row->flag, c.flags);
        EXPECT_EQ(row->checkpoint, c.checks);
    }
    // 0 and 11 lie one step outside either end of the range 1 to 10.
    for (int level : {0, -1, 11, 1000}) EXPECT_FALSE(LevelTable::row(level)) << level;
}

TEST(LevelTableTest, CurrentLevelIsThatOfTheChosenEnvironment) {
    SharedStateSnapshot shared{SharedState{}};
    GUIManager::lvl_num_snow = 2;
    GUIManager::lvl_num_jungle = 5;
    GUIManager::lvl_num_desert = 9;
    EXPECT_EQ(GUIManager::currentLevel(), 0);  // no flag: no level, whatever the numbers
    GUIManager::enviro_jungle = true;
    EXPECT_EQ(GUIManager::currentLevel(), 5);
    // Cleared before the desert flag is set, so that one flag at a time decides: jungle gives 5,
    // desert gives 9.
    GUIManager::enviro_jungle = false;
    GUIManager::enviro_desert = true;
    EXPECT_EQ(GUIManager::currentLevel(), 9);
}

}  // namespace
