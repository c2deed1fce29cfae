/*
 * Gets each picture asked for once by requesting the icons and then building scenes 0 to 2 in a
 * temporary engine. The engine is given its preferences first, its systems are added before any
 * scene loads, and the scenes are unloaded before those systems are removed.
 */
#include "scenes/ArtCatalog.h"

#include "game/GUIManager.h"
#include "game/SharedStateSnapshot.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameLoop.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/sdk/SimulatedServices.h"
#include "platform/storage/PrefsStore.h"
#include "platform/ui/UiSystem.h"
#include "scenes/IconPainter.h"
#include "scenes/SceneTable.h"

#include <memory>

void ArtCatalog::askForEverything() {
    for (int i = 0; i < IconPainter::kIconCount; ++i) IconPainter::get(static_cast<IconPainter::Icon>(i));

    // Declared outside the block so that it outlives the engine, which is given a reference to it.
    auto prefs = storage::PrefsStore::openInMemory();
    {
        const SharedStateSnapshot shared{SharedState{}};
        core::Engine engine;
        engine.provide<storage::PrefsStore>(*prefs);
        physics::PhysicsWorld world{engine};
        ui::UiSystem ui{engine};
        sdk::SimulatedServices services{engine};
        engine.addSystem(world);
        engine.addSystem(ui);
        ui.setScreenSize(1280, 720);
        registerScenes(engine.scenes());
        core::FrameLoop loop{engine};
        for (int scene = 0; scene < 3; ++scene) {
            // The gameplay scene as the menu leaves it for the first snow level.
            GUIManager::enviro_snow = true;
            GUIManager::lvl_num_snow = 1;
            engine.scenes().loadNow(scene);
            // One frame runs as well, so pictures first asked for during an update are counted
            // too.
            loop.runFrames(1);
        }
        engine.scenes().unloadAll();
        engine.removeSystem(ui);
        engine.removeSystem(world);
    }
}
