/*
 * Ties each scene's index and name to its builder, handing over the functions themselves rather
 * than built scenes.
 */
#include "scenes/SceneTable.h"

#include "platform/core/SceneManager.h"
#include "scenes/GameplayScene.h"
#include "scenes/MenuScene.h"
#include "scenes/StartupScene.h"

void registerScenes(core::SceneManager& scenes) {
    scenes.registerScene(0, "Startup", buildStartupScene);
    scenes.registerScene(1, "Menu", buildMenuScene);
    scenes.registerScene(2, "Gameplay", buildGameplayScene);
}
