#include "scenes/PlayedLevels.h"

#include "game/GUIManager.h"

void PlayedLevels::Open() {
    core::GameObject* target = choice.get();
    if (GUIManager::enviro_snow) {
        target = snow.get();
    } else if (GUIManager::enviro_jungle) {
        target = jungle.get();
    } else if (GUIManager::enviro_desert) {
        target = desert.get();
    }
    if (target) target->setActive(true);
}

void PlayedLevels::onCreate() {
    if (!openOnCreate) return;
    Open();
    gameObject().setActive(false);
}
