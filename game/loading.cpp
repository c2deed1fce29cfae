/*
 * Asks the engine's scenes to load the menu.
 */
#include "game/loading.h"

#include "platform/core/Engine.h"

void loading::loadscene() { engine().scenes().load(kMenuScene); }
