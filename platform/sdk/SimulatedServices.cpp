/*
 * Creates the simulated services from their shipped settings and registers each with the engine
 * under its interface, so callers can ask for the interface and not the simulation.
 */
#include "platform/sdk/SimulatedServices.h"

#include "platform/core/Engine.h"

namespace sdk {

SimulatedServices::SimulatedServices(core::Engine& engine)
    : engine_(engine),
      rewardedVideo_(AdSimulation::shipped(), &engine),
      videoAds_(AdSimulation::shipped(), &engine),
      nativeAds_(NativeAdSimulation::shipped()),
      push_(&engine.mainThread()),
      gameServices_(GameServicesSettings::shipped(), &engine) {
    engine_.provide<RewardedVideoAd>(rewardedVideo_);
    engine_.provide<VideoAds>(videoAds_);
    engine_.provide<NativeAdNetwork>(nativeAds_);
    engine_.provide<PushNotifications>(push_);
    engine_.provide<GameServices>(gameServices_);
}

// Withdraws in the reverse order of the constructor while the services are still whole; the
// members are destroyed only after this body.
SimulatedServices::~SimulatedServices() {
    engine_.withdraw<GameServices>(gameServices_);
    engine_.withdraw<PushNotifications>(push_);
    engine_.withdraw<NativeAdNetwork>(nativeAds_);
    engine_.withdraw<VideoAds>(videoAds_);
    engine_.withdraw<RewardedVideoAd>(rewardedVideo_);
}

}  // namespace sdk
