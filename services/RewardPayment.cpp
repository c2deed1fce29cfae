#include "services/RewardPayment.h"

#include "game/GUIManager.h"
#include "platform/storage/PrefsStore.h"

#include <climits>

namespace {
constexpr const char* kCoins = "totalscore";
}

void RewardPayment::pay() {
    if (!GUIManager::reward) return;
    GUIManager::reward = false;
    storage::PrefsStore& prefs = storage::PrefsStore::current();
    const int coins = prefs.getInt(kCoins);
    // A balance at the top of the range stays there rather than wrapping negative.
    prefs.setInt(kCoins, coins > INT_MAX - kReward ? INT_MAX : coins + kReward);
}
