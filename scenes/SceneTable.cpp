#include "scenes/SceneTable.h"

#include "platform/core/SceneManager.h"
#include "scenes/GameplayScene.h"
#include "scenes/ShowcaseScene.h"

void registerScenes(core::SceneManager& scenes) {
    // Until the start-up and menu scenes exist, the showcase stands in as the first scene.
    scenes.registerScene(0, "Startup", buildShowcaseScene);
    scenes.registerScene(2, "Gameplay", buildGameplayScene);
}
