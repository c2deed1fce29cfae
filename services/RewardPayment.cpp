/*
 * Turns a pending reward flag into one payment, clearing it first so a repeated call pays nothing.
 */
#include "services/RewardPayment.h"

#include "game/GUIManager.h"
#include "game/SavedProgress.h"
#include "platform/storage/PrefsStore.h"

void RewardPayment::pay(core::Engine& engine) {
    if (!GUIManager::reward) return;
    GUIManager::reward = false;
    SavedProgress(storage::PrefsStore::of(engine)).earn(kReward);
}
