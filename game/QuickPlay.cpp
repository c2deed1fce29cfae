#include "game/QuickPlay.h"

#include "game/GUIManager.h"

#include "platform/core/Engine.h"
#include "platform/core/GameTime.h"
#include "platform/storage/PrefsStore.h"

#include <algorithm>

void QuickPlay::Play() {
    // The level after the highest one completed, as the level list would open it.
    const int completed = storage::PrefsStore::current().getInt("levels_snow");
    GUIManager::enviro_snow = true;
    GUIManager::enviro_jungle = false;
    GUIManager::enviro_desert = false;
    GUIManager::lvl_num_snow = std::clamp(completed + 1, 1, 10);
    GUIManager::carindex = 0;
    time().setTimeScale(1.0);
    engine().scenes().load(kGameplayScene);
}
