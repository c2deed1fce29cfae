/*
 * Looks the network up on each call: a provided one wins, else the engine's simulated fallback,
 * set up with AdSimulation::shipped().
 */
#include "platform/sdk/VideoAds.h"

#include "platform/core/Engine.h"
#include "platform/sdk/AdSimulation.h"
#include "platform/sdk/SimulatedVideoAds.h"

namespace sdk {

VideoAds::Listener::~Listener() = default;
VideoAds::~VideoAds() = default;

VideoAds& VideoAds::of(core::Engine& engine) {
    if (VideoAds* provided = engine.service<VideoAds>()) return *provided;
    return engine.fallback<SimulatedVideoAds>(AdSimulation::shipped());
}

}  // namespace sdk
