/*
 * Schedules LoadScene by its bound name, so the two must match.
 */
#include "game/SceneLoader.h"

#include "platform/core/Engine.h"

void SceneLoader::onStart() { invoke("LoadScene", sleepTime); }

void SceneLoader::LoadScene() {
    if (sceneName.empty()) return;
    engine().scenes().load(sceneName);
}
