/*
 * Reads and writes coins and level progress through the store on each call. Payments and purchases
 * share addCoins for the new balance, and paired changes go through one setInts call.
 */
#include "game/SavedProgress.h"

#include "game/PrefKeys.h"
#include "platform/storage/PrefsStore.h"

#include <algorithm>
#include <limits>

int SavedProgress::coins() const { return store_.getInt(PrefKeys::kCoins); }

int SavedProgress::addCoins(int coins, std::int64_t amount) {
    // Summed in 64 bits so that it cannot wrap first: 2147483647 + 500 is held at 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(coins) + amount;
    return static_cast<int>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool SavedProgress::earn(std::int64_t amount) { return store_.setInt(PrefKeys::kCoins, addCoins(coins(), amount)); }

bool SavedProgress::buy(std::string_view key, int price, int ownedMark) {
    const int balance = coins();
    if (balance < price) return false;
    // The price is widened before the minus sign, so negating it cannot overflow.
    return store_.setInts({{PrefKeys::kCoins, addCoins(balance, -static_cast<std::int64_t>(price))}, {key, ownedMark}});
}

int SavedProgress::reached(World world) const { return store_.getInt(WorldTable::row(world).progressKey); }

bool SavedProgress::complete(World world, int level, std::int64_t pay) {
    const int balance = addCoins(coins(), pay);
    // Replaying level 2 after reaching 5 still pays, but progress stays 5.
    if (level < reached(world)) return store_.setInt(PrefKeys::kCoins, balance);
    return store_.setInts({{PrefKeys::kCoins, balance}, {WorldTable::row(world).progressKey, level}});
}
