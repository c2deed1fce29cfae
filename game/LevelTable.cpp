/*
 * Looks up a level's objectives by its position in a fixed table.
 */
#include "game/LevelTable.h"

#include <array>

namespace {

// Row order is the level number: level 7 reads index 6, with 3000 drift points and 8 flags.
constexpr std::array<LevelTable::Row, 10> kRows{{
    {2, 1500, 0, 0},
    {3, 2500, 0, 0},
    {4, 3500, 0, 0},
    {5, 0, 5, 0},
    {6, 0, 8, 0},
    {7, 3000, 8, 0},
    {8, 4000, 10, 0},
    {10, 5000, 5, 5},
    {12, 6000, 7, 7},
    {15, 8000, 9, 9},
}};

}  // namespace

std::optional<LevelTable::Row> LevelTable::row(int level) {
    if (level < kFirstLevel || level > kLastLevel) return std::nullopt;
    return kRows[static_cast<std::size_t>(level - kFirstLevel)];
}
