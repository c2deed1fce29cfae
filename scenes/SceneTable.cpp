#include "scenes/SceneTable.h"

#include "game/QuickPlay.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Button.h"
#include "scenes/GameplayScene.h"
#include "scenes/MusicObject.h"
#include "scenes/ShowcaseScene.h"
#include "scenes/UiKit.h"

namespace {

// Until the start-up scene and the menu exist, the showcase stands in for both, and its play
// button starts the next snow level.
void buildFrontScene(core::Engine& engine, core::Scene& scene) {
    buildShowcaseScene(engine, scene);
    MusicObject::ensure(engine);
    core::GameObject* play = engine.findByPath("**/Play Button");
    if (!play) return;
    if (core::GameObject* canvas = play->parent()) {
        MusicObject::panelButton(engine, UiKit::element(engine, "MusicButtonSpot", *canvas, {1, 0}, {-28, 28}, {84, 84}));
    }
    play->addComponent<QuickPlay>();
    if (auto* button = play->getComponent<ui::Button>()) button->onClick.addBinding(*play, "QuickPlay.Play");
}

}  // namespace

void registerScenes(core::SceneManager& scenes) {
    scenes.registerScene(0, "Startup", buildFrontScene);
    scenes.registerScene(1, "Menu", buildFrontScene);
    scenes.registerScene(2, "Gameplay", buildGameplayScene);
}
