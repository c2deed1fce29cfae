#include "platform/sdk/GameServices.h"

#include "platform/sdk/GameServicesSettings.h"
#include "platform/sdk/SimulatedGameServices.h"

namespace sdk {

namespace {
GameServices* currentServices = nullptr;
}

GameServices::~GameServices() {
    if (currentServices == this) currentServices = nullptr;
}

GameServices& GameServices::current() {
    if (currentServices) return *currentServices;
    static SimulatedGameServices fallback(GameServicesSettings::shipped());
    return fallback;
}

void GameServices::setCurrent(GameServices* services) { currentServices = services; }

void GameServices::activate() {
    activated_ = true;
    setCurrent(this);
}

}  // namespace sdk
