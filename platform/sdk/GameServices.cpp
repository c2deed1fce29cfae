#include "platform/sdk/GameServices.h"

#include "platform/core/Engine.h"
#include "platform/sdk/GameServicesSettings.h"
#include "platform/sdk/SimulatedGameServices.h"

namespace sdk {

// Withdrawn only if still the engine's, so a platform activated since stays.
GameServices::~GameServices() {
    if (activeIn_) activeIn_->withdraw<GameServices>(*this);
}

GameServices& GameServices::of(core::Engine& engine) {
    if (GameServices* provided = engine.service<GameServices>()) return *provided;
    return engine.fallback<SimulatedGameServices>(GameServicesSettings::shipped());
}

void GameServices::activate(core::Engine& engine) {
    activated_ = true;
    activeIn_ = &engine;
    engine.provide<GameServices>(*this);
}

}  // namespace sdk
