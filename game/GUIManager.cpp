#include "game/GUIManager.h"

int GUIManager::currentLevel() {
    if (enviro_snow) return lvl_num_snow;
    if (enviro_jungle) return lvl_num_jungle;
    if (enviro_desert) return lvl_num_desert;
    return 0;
}
