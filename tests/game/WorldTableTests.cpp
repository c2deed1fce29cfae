/*
 * Checks the table that ties each World to its names and stored keys, and the current choice of
 * world and level. The choice lives in GUIManager's static flags and numbers, which WorldTable
 * reads and writes, so the fixture holds a snapshot that gives each test default values and
 * afterwards restores what it found.
 */
#include "game/GUIManager.h"
#include "game/SharedStateSnapshot.h"
#include "game/WorldTable.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

class WorldTableTest : public ::testing::Test {
protected:
    SharedStateSnapshot shared{SharedState{}};

    // Writes the flags directly, so that a test can also set several at once, which choose() does
    // not do.
    static void setFlags(bool snow, bool jungle, bool desert) {
        GUIManager::enviro_snow = snow;
        GUIManager::enviro_jungle = jungle;
        GUIManager::enviro_desert = desert;
    }
};

TEST_F(WorldTableTest, EachRowIsFoundByItsNameAndOnlyByIt) {
    for (const WorldTable::Row& r : WorldTable::kRows) {
        SCOPED_TRACE(std::string(r.name));
        EXPECT_EQ(WorldTable::byName(r.name), r.world);
        // Compares addresses: row() must return the entry of kRows itself, not an equal copy.
        EXPECT_EQ(&WorldTable::row(r.world), &r);
    }
    // Near misses in case, spacing and length, and a stored key, show that the match is exact.
    for (const char* name : {"", "Snow", "SNOW", "snow ", "ice", "levels_snow", "deserts"})
        EXPECT_EQ(WorldTable::byName(name), std::nullopt) << name;
}

TEST_F(WorldTableTest, StoredKeysAndEventNamesKeepTheirSpelling) {
    // These reach the preferences file and the analytics reports already collected.
    struct Case {
        World world;
        const char* key;
        const char* prefix;
        const char* selection;
    };
    // The spelling jumglelevel and the small d in levelSelection_desert are the expected values
    // and must stay as they are, or new data would no longer match the old.
    const Case cases[] = {
        {World::Snow, "levels_snow", "snowlevel", "levelSelection_Snow"},
        {World::Jungle, "levels_jungle", "jumglelevel", "levelSelection_Jungle"},
        {World::Desert, "levels_desert", "desertlevel", "levelSelection_desert"},
    };
    for (const Case& c : cases) {
        const WorldTable::Row& r = WorldTable::row(c.world);
        EXPECT_EQ(r.progressKey, c.key);
        EXPECT_EQ(r.eventPrefix, c.prefix);
        EXPECT_EQ(r.selection, c.selection);
    }
}

TEST_F(WorldTableTest, TheChosenWorldIsTheOneWhoseFlagIsSetSnowFirst) {
    // Three different numbers, so that the level returned shows which world it was read from.
    GUIManager::lvl_num_snow = 2;
    GUIManager::lvl_num_jungle = 5;
    GUIManager::lvl_num_desert = 9;
    struct Case {
        bool snow, jungle, desert;
        std::optional<World> world;
        int level;
    };
    // When several flags are set the order is snow, jungle, desert: jungle and desert together
    // give Jungle and level 5. With no flag set the level is 0.
    const Case cases[] = {
        {false, false, false, std::nullopt, 0}, {true, false, false, World::Snow, 2},
        {false, true, false, World::Jungle, 5}, {false, false, true, World::Desert, 9},
        {true, true, true, World::Snow, 2},     {false, true, true, World::Jungle, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.snow << c.jungle << c.desert);
        setFlags(c.snow, c.jungle, c.desert);
        EXPECT_EQ(WorldTable::chosenWorld(), c.world);
        EXPECT_EQ(WorldTable::chosenLevel(), c.level);
        EXPECT_EQ(GUIManager::currentLevel(), c.level);
    }
}

TEST_F(WorldTableTest, ChoosingSetsOneFlagAndOneNumberAndKeepsTheOtherNumbers) {
    WorldTable::choose(World::Snow, 3);
    // The second choice must clear the snow flag but leave its level at 3.
    WorldTable::choose(World::Jungle, 2);
    EXPECT_FALSE(GUIManager::enviro_snow);
    EXPECT_TRUE(GUIManager::enviro_jungle);
    EXPECT_FALSE(GUIManager::enviro_desert);
    EXPECT_EQ(GUIManager::lvl_num_snow, 3);
    EXPECT_EQ(GUIManager::lvl_num_jungle, 2);
    EXPECT_EQ(GUIManager::lvl_num_desert, 0);
    EXPECT_TRUE(WorldTable::isChosen(World::Jungle));
    EXPECT_FALSE(WorldTable::isChosen(World::Snow));

    // Clearing drops the choice, not the level numbers: jungle keeps its 2.
    WorldTable::clearChoice();
    EXPECT_EQ(WorldTable::chosenWorld(), std::nullopt);
    EXPECT_EQ(GUIManager::lvl_num_jungle, 2);
}

}  // namespace
