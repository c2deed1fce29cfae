#include "game/SharedState.h"

#include "game/CarBehavior.h"
#include "game/DriftCounter.h"
#include "game/GUIManager.h"
#include "game/GameManager.h"

void SharedState::resetForTests() {
    GUIManager::carindex = 0;
    GUIManager::lvl_num_snow = 0;
    GUIManager::lvl_num_jungle = 0;
    GUIManager::lvl_num_desert = 0;
    GUIManager::enviro_snow = false;
    GUIManager::enviro_jungle = false;
    GUIManager::enviro_desert = false;
    GUIManager::reward = false;
    GameManager::next_level = false;
    CarBehavior::lcom = false;
    CarBehavior::lfail = false;
    CarBehavior::lfail_Target = false;
    CarBehavior::car_destroyed = false;
    DriftCounter::Drift = 0;
    DriftCounter::Drift_Col = 0;
}
