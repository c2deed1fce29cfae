/*
 * Ties each World to its flag and its level number among GUIManager's statics, and reads and
 * changes the player's choice through them. flagOf() and levelOf() return references, so one
 * mapping serves both reading and writing. Lookups walk kRows in order, which decides the winner
 * if several flags are set.
 */
#include "game/WorldTable.h"

#include "game/GUIManager.h"

namespace {

bool& flagOf(World w) {
    switch (w) {
    case World::Snow: return GUIManager::enviro_snow;
    case World::Jungle: return GUIManager::enviro_jungle;
    // Desert leaves the switch for the return below, so every path yields a reference.
    case World::Desert: break;
    }
    return GUIManager::enviro_desert;
}

}  // namespace

std::optional<World> WorldTable::byName(std::string_view name) {
    for (const Row& r : kRows)
        if (r.name == name) return r.world;
    return std::nullopt;
}

std::optional<World> WorldTable::chosenWorld() {
    for (const Row& r : kRows)
        if (flagOf(r.world)) return r.world;
    return std::nullopt;
}

int WorldTable::chosenLevel() {
    const std::optional<World> w = chosenWorld();
    return w ? levelOf(*w) : 0;
}

bool WorldTable::isChosen(World w) { return flagOf(w); }

int& WorldTable::levelOf(World w) {
    switch (w) {
    case World::Snow: return GUIManager::lvl_num_snow;
    case World::Jungle: return GUIManager::lvl_num_jungle;
    case World::Desert: break;
    }
    return GUIManager::lvl_num_desert;
}

void WorldTable::choose(World w, int level) {
    levelOf(w) = level;
    // Writes every flag in one pass, so exactly one is on afterwards.
    for (const Row& r : kRows) flagOf(r.world) = r.world == w;
}

void WorldTable::clearChoice() {
    for (const Row& r : kRows) flagOf(r.world) = false;
}
