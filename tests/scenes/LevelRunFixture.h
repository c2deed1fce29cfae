/*
 * Lets a test drive a single level without passing through the menu. SetUp gives the engine its
 * store, systems and scene builder; a test then calls enter, which writes the static choices the
 * menu would have made and loads the scene at once. The lookup helpers search the loaded scene on
 * each call, so they are of use once enter has run.
 */
#pragma once

#include "tests/support/EngineFixture.h"

#include "game/CarBehavior.h"
#include "game/GUIManager.h"
#include "game/GameManager.h"
#include "game/SharedStateSnapshot.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/storage/PrefsStore.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/vehicle/VehicleSettings.h"
#include "scenes/GameplayScene.h"

#include <memory>
#include <stdexcept>
#include <string>

// The real gameplay scene, entered as the menu enters it, with physics, the interface and a
// fresh in-memory store.
class LevelRun : public testing_support::EngineFixture {
protected:
    static constexpr int kGameplay = 2;

    physics::PhysicsWorld world{engine};
    ui::UiSystem ui{engine};
    std::unique_ptr<storage::PrefsStore> prefs = storage::PrefsStore::openInMemory();

    // Every test starts from the app's first state and leaves the one it found.
    SharedStateSnapshot shared{SharedState{}};

    void SetUp() override {
        vehicle::VehicleSettings::of(engine) = vehicle::VehicleSettings{};
        engine.provide<storage::PrefsStore>(*prefs);
        engine.addSystem(world);
        engine.addSystem(ui);
        ui.setScreenSize(1280, 720);
        engine.scenes().registerScene(kGameplay, "Gameplay", buildGameplayScene);
    }
    void TearDown() override {
        engine.removeSystem(ui);
        engine.removeSystem(world);
        engine.withdraw<storage::PrefsStore>(*prefs);
        vehicle::VehicleSettings::of(engine) = vehicle::VehicleSettings{};
    }

    // "snow", "jungle" or "desert".
    void enter(const std::string& env, int level, int car = 0) {
        GUIManager::carindex = car;
        // For example, enter("jungle", 3) sets enviro_jungle and lvl_num_jungle = 3, and clears
        // the snow and desert choices to false and 0. Another name would leave the three worlds
        // unchosen.
        GUIManager::enviro_snow = env == "snow";
        GUIManager::enviro_jungle = env == "jungle";
        GUIManager::enviro_desert = env == "desert";
        GUIManager::lvl_num_snow = env == "snow" ? level : 0;
        GUIManager::lvl_num_jungle = env == "jungle" ? level : 0;
        GUIManager::lvl_num_desert = env == "desert" ? level : 0;
        // As the menu leaves it.
        engine.time().setTimeScale(1.0);
        // A failure here returns from enter alone; a test that must stop has to wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(engine.scenes().loadNow(kGameplay));
        stepFrames(2);
    }

    GameManager& manager() const { return *engine.findObjectOfType<GameManager>(true); }
    CarBehavior& car() const {
        return *manager().Cars.at(static_cast<std::size_t>(GUIManager::carindex))->getComponent<CarBehavior>();
    }
    core::GameObject& find(const std::string& path) const {
        core::GameObject* o = engine.findByPath("**/" + path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    std::string text(core::GameObject& o) const {
        // The placeholder makes a comparison fail with readable text when the object has no Text.
        const auto* t = o.getComponent<ui::Text>();
        return t ? t->text : "<no text>";
    }
};
