#include "services/RewardPayment.h"

#include "game/GUIManager.h"
#include "game/SavedProgress.h"
#include "platform/storage/PrefsStore.h"

void RewardPayment::pay() {
    if (!GUIManager::reward) return;
    GUIManager::reward = false;
    SavedProgress(storage::PrefsStore::current()).earn(kReward);
}
