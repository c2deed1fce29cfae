/*
 * Copies process-wide statics of GUIManager, GameManager, CarBehavior and DriftCounter into one
 * plain value and writes such a value back. current() and apply() mirror each other field by
 * field, so a field added to the struct has to be added to both. Left out of either one, it would
 * not survive the round trip that SharedStateSnapshot relies on.
 */
#include "game/SharedState.h"

#include "game/CarBehavior.h"
#include "game/DriftCounter.h"
#include "game/GUIManager.h"
#include "game/GameManager.h"

SharedState SharedState::current() {
    SharedState s;
    s.carindex = GUIManager::carindex;
    s.lvl_num_snow = GUIManager::lvl_num_snow;
    s.lvl_num_jungle = GUIManager::lvl_num_jungle;
    s.lvl_num_desert = GUIManager::lvl_num_desert;
    s.enviro_snow = GUIManager::enviro_snow;
    s.enviro_jungle = GUIManager::enviro_jungle;
    s.enviro_desert = GUIManager::enviro_desert;
    s.reward = GUIManager::reward;
    s.next_level = GameManager::next_level;
    s.lcom = CarBehavior::lcom;
    s.lfail = CarBehavior::lfail;
    s.lfail_Target = CarBehavior::lfail_Target;
    s.car_destroyed = CarBehavior::car_destroyed;
    s.Drift = DriftCounter::Drift;
    s.Drift_Col = DriftCounter::Drift_Col;
    return s;
}

// Plain assignments with no check: a default-made SharedState puts zeros and false everywhere,
// which is how a snapshot made with a start begins afresh.
void SharedState::apply() const {
    GUIManager::carindex = carindex;
    GUIManager::lvl_num_snow = lvl_num_snow;
    GUIManager::lvl_num_jungle = lvl_num_jungle;
    GUIManager::lvl_num_desert = lvl_num_desert;
    GUIManager::enviro_snow = enviro_snow;
    GUIManager::enviro_jungle = enviro_jungle;
    GUIManager::enviro_desert = enviro_desert;
    GUIManager::reward = reward;
    GameManager::next_level = next_level;
    CarBehavior::lcom = lcom;
    CarBehavior::lfail = lfail;
    CarBehavior::lfail_Target = lfail_Target;
    CarBehavior::car_destroyed = car_destroyed;
    DriftCounter::Drift = Drift;
    DriftCounter::Drift_Col = Drift_Col;
}
