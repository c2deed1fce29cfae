#pragma once

#include "platform/sdk/SimulatedGameServices.h"
#include "platform/sdk/SimulatedNativeAdNetwork.h"
#include "platform/sdk/SimulatedPushNotifications.h"
#include "platform/sdk/SimulatedRewardedVideoAd.h"
#include "platform/sdk/SimulatedVideoAds.h"

namespace core {
class Engine;
}

namespace sdk {

// The online services as the desktop build has them, for one run over one engine: both
// rewarded-video networks, native ads, push notifications and the game services, each provided to
// the engine while this lives, with the behaviour of the shipped settings. Goes before the
// engine: the networks' threads stop here, and what the game keeps of them is let go.
class SimulatedServices {
public:
    explicit SimulatedServices(core::Engine& engine);
    ~SimulatedServices();
    SimulatedServices(const SimulatedServices&) = delete;
    SimulatedServices& operator=(const SimulatedServices&) = delete;

    SimulatedRewardedVideoAd& rewardedVideo() { return rewardedVideo_; }
    SimulatedVideoAds& videoAds() { return videoAds_; }
    SimulatedNativeAdNetwork& nativeAds() { return nativeAds_; }
    SimulatedPushNotifications& push() { return push_; }
    SimulatedGameServices& gameServices() { return gameServices_; }

private:
    core::Engine& engine_;
    SimulatedRewardedVideoAd rewardedVideo_;
    SimulatedVideoAds videoAds_;
    SimulatedNativeAdNetwork nativeAds_;
    SimulatedPushNotifications push_;
    SimulatedGameServices gameServices_;
};

}  // namespace sdk
