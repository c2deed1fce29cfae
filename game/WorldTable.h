#pragma once

#include "game/PrefKeys.h"

#include <array>
#include <optional>
#include <string_view>

// The three worlds a level can be in, in the order of their scenery looks.
enum class World { Snow, Jungle, Desert };

// One row per world: everything that differs between them by name. The choice itself stays in
// GUIManager's statics (the three flags and three level numbers); this reads and writes them.
class WorldTable {
public:
    struct Row {
        World world;
        std::string_view name;         // "snow": the level file's and the command line's word
        std::string_view title;        // "SNOW": what the menu shows
        std::string_view progressKey;  // the highest completed level, in the preferences store
        std::string_view eventPrefix;  // analytics event of a level choice, before its number
        std::string_view selection;    // the menu script's operation that chooses a level
        int look;                      // index of its look in the scenery's table
    };

    static constexpr std::size_t kCount = 3;
    static constexpr std::array<Row, kCount> kRows{{
        {World::Snow, "snow", "SNOW", PrefKeys::kSnowLevels, "snowlevel", "levelSelection_Snow", 0},
        // The event name is spelled this way in the reports already collected.
        {World::Jungle, "jungle", "JUNGLE", PrefKeys::kJungleLevels, "jumglelevel", "levelSelection_Jungle", 1},
        {World::Desert, "desert", "DESERT", PrefKeys::kDesertLevels, "desertlevel", "levelSelection_desert", 2},
    }};

    static constexpr const Row& row(World w) { return kRows[static_cast<std::size_t>(w)]; }
    static std::optional<World> byName(std::string_view name);

    // The world whose flag is set (snow, then jungle, then desert, should more than one ever
    // be set), or none.
    static std::optional<World> chosenWorld();
    // The level number chosen in the chosen world, 0 when none is chosen.
    static int chosenLevel();

    static bool isChosen(World w);
    static int& levelOf(World w);
    // What a level button does: this world's flag on, the other two off, its number set; the
    // other worlds' numbers keep their earlier choices.
    static void choose(World w, int level);
    // No world chosen; the level numbers stay.
    static void clearChoice();
};
