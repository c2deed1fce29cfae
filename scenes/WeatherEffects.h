#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

#include <vector>

namespace core {
class Engine;
}

// The weather of each environment, three effects each, hidden.
struct WeatherSet {
    // Rain, heavy rain, mist.
    std::vector<core::Ref<core::GameObject>> jungle;
    // Snowfall, blizzard, sparkling frost.
    std::vector<core::Ref<core::GameObject>> snow;
};

// Builds the effects as children of the camera rig, so they fall around the player wherever
// the car goes.
WeatherSet buildWeatherEffects(core::Engine& engine, core::GameObject& rig);
