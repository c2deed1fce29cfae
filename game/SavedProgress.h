#pragma once

#include "game/WorldTable.h"

#include <cstdint>
#include <string_view>

namespace storage {
class PrefsStore;
}

// The player's coins and the highest completed level of each world, read from and written
// straight through to the preferences store; nothing is kept in memory. A step that changes
// more than one value saves them together or not at all.
class SavedProgress {
public:
    explicit SavedProgress(storage::PrefsStore& store) : store_(store) {}

    int coins() const;
    // The one rule for a balance plus an amount: the sum held to the 32-bit range, so a full
    // wallet stays full instead of wrapping negative.
    static int addCoins(int coins, std::int64_t amount);
    // Adds amount to the balance; false when it could not be saved.
    bool earn(std::int64_t amount);
    // Takes the price and stores the owned mark under key, together; false, with nothing
    // changed, when the balance is short of the price or the store refuses.
    bool buy(std::string_view key, int price, int ownedMark);

    // The highest level completed in the world, as stored (0 when absent).
    int reached(World world) const;
    // A completed level: its pay goes to the balance, and the level becomes the world's
    // progress when it is not lower than the stored one. False when it could not be saved.
    bool complete(World world, int level, std::int64_t pay);

private:
    storage::PrefsStore& store_;
};
