#include "platform/sdk/SimulatedServices.h"

#include "platform/core/Engine.h"

namespace sdk {

SimulatedServices::SimulatedServices(core::Engine& engine)
    : rewardedVideo_(AdSimulation::shipped(), &engine),
      videoAds_(AdSimulation::shipped(), &engine),
      nativeAds_(NativeAdSimulation::shipped()),
      push_(&engine.mainThread()),
      gameServices_(GameServicesSettings::shipped(), &engine) {
    RewardedVideoAd::setCurrent(&rewardedVideo_);
    VideoAds::setCurrent(&videoAds_);
    NativeAdNetwork::setCurrent(&nativeAds_);
    PushNotifications::setCurrent(&push_);
    GameServices::setCurrent(&gameServices_);
}

SimulatedServices::~SimulatedServices() {
    GameServices::setCurrent(nullptr);
    PushNotifications::setCurrent(nullptr);
    NativeAdNetwork::setCurrent(nullptr);
    VideoAds::setCurrent(nullptr);
    RewardedVideoAd::setCurrent(nullptr);
}

}  // namespace sdk
