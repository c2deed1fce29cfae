#pragma once

#include "tests/render/GlFixture.h"

#include "game/SharedStateSnapshot.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/storage/PrefsStore.h"
#include "platform/vehicle/VehicleSettings.h"
#include "scenes/GameplayScene.h"

#include <gtest/gtest.h>

#include <memory>

// The gameplay scene registered in an engine with physics and a store of its own, drawn into
// an offscreen window of the parameter's width and height.
template <class Param>
class GameplayGlTest : public GlFixture, public ::testing::WithParamInterface<Param> {
protected:
    physics::PhysicsWorld world{engine};
    std::unique_ptr<storage::PrefsStore> prefs = storage::PrefsStore::openInMemory();

    // Every test starts from the app's first state and leaves the one it found.
    SharedStateSnapshot shared{SharedState{}};

    void SetUp() override {
        engine.provide<storage::PrefsStore>(*prefs);
        vehicle::VehicleSettings::of(engine) = vehicle::VehicleSettings{};
        ASSERT_NO_FATAL_FAILURE(openWindow(this->GetParam().width, this->GetParam().height));
        engine.addSystem(world);
        engine.scenes().registerScene(2, "Gameplay", buildGameplayScene);
    }
    void TearDown() override {
        engine.removeSystem(world);
        GlFixture::TearDown();
        engine.withdraw<storage::PrefsStore>(*prefs);
    }
};
