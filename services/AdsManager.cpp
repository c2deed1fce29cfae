/*
 * Shows rewarded videos by one of two paths, chosen by the memory size read at creation. From 513
 * MB up the video goes through VideoAds, which also handles its payment. Below that this script
 * loads and shows the ad itself: events come back through AdsRoute to the Handle methods, the
 * reward event pays, and the close event requests the next video. A failed load is only logged; a
 * later ShowRewardedVideoAd that finds nothing loaded requests again.
 */
#include "services/AdsManager.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/sdk/DeviceInfo.h"
#include "platform/sdk/MobileAds.h"
#include "platform/sdk/RewardedVideoAd.h"
#include "services/AdsRoute.h"
#include "services/KeptInstance.h"
#include "services/RewardPayment.h"
#include "services/VideoAds.h"

#include <sstream>

AdsManager* AdsManager::Instance(core::Engine& engine) { return KeptInstance<AdsManager>::get(engine); }

void AdsManager::ShowFor(core::Engine& engine) {
    if (AdsManager* ads = Instance(engine)) ads->ShowRewardedVideoAd();
}

void AdsManager::onCreate() { deviceMem = sdk::DeviceInfo::systemMemoryMB(); }

void AdsManager::onDestroy() {
    if (route_) route_->leave(*this);
}

void AdsManager::initializeAdsSdk(const std::string& appId) { sdk::MobileAds::initialize(appId); }

void AdsManager::ShowRewardedVideoAd() {
    if (deviceMem >= kVideoNetworkMemoryMB) {
        VideoAds* video = VideoAds::Instance(engine());
        if (video && video->videoready) {
            // Spends the ready flag before showing; VideoAds raises it again on an update that
            // finds its network ready.
            video->videoready = false;
            ShowRewardedVideo();
        }
        return;
    }
    // rewardBasedVideo is null until the first request, so the engine's ad object stands in.
    sdk::RewardedVideoAd& ad = rewardBasedVideo ? *rewardBasedVideo : sdk::RewardedVideoAd::of(engine());
    if (ad.isLoaded()) {
        ad.show();
        reward_shown = true;
    } else {
        RequestRewardBasedVideo(rewardedVideoID);
        core::Log::info(kClassName, "Reward based video ad is not ready yet.");
    }
}

void AdsManager::ShowRewardedVideo() {
    if (deviceMem < kVideoNetworkMemoryMB) return;
    if (VideoAds* video = VideoAds::Instance(engine())) video->ShowRewardedVideoAds();
}

void AdsManager::RequestRewardBasedVideo(const std::string& rewardedID) {
    rewardedVideoID = rewardedID;
    rewardBasedVideo = &sdk::RewardedVideoAd::of(engine());
    // The route must know this manager before the load starts, or an early event would find no
    // queue and be dropped. On repeat requests attach() leaves the handlers already on the same
    // network alone, so events are not doubled.
    route_ = AdsRoute::of(engine());
    route_->routeTo(*this, engine().mainThread());
    route_->attach(*rewardBasedVideo);
    rewardBasedVideo->loadAd(createAdRequest(), rewardedID);
}

sdk::AdRequest AdsManager::createAdRequest() { return sdk::AdRequest::Builder().build(); }

void AdsManager::HandleRewardBasedVideoLoaded() {
    core::Log::info(kClassName, "HandleRewardBasedVideoLoaded event received.");
}

void AdsManager::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
    core::Log::info(kClassName, "HandleRewardBasedVideoFailedToLoad event received with message: " + message);
}

void AdsManager::HandleRewardBasedVideoOpened() {
    core::Log::info(kClassName, "HandleRewardBasedVideoOpened event received");
}

void AdsManager::HandleRewardBasedVideoStarted() {
    core::Log::info(kClassName, "HandleRewardBasedVideoStarted event received");
}

void AdsManager::HandleRewardBasedVideoRewarded(const std::string& type, double amount) {
    core::Log::info(kClassName, "HandleRewardBasedVideoRewarded event received for " + amountText(amount) + " " + type);
    // One show pays at most once: a second reward event finds the flag cleared and stops here.
    if (!reward_shown) return;
    reward_shown = false;
    RewardPayment::pay(engine());
}

void AdsManager::HandleRewardBasedVideoClosed() {
    core::Log::info(kClassName, "HandleRewardBasedVideoClosed event received");
    RequestRewardBasedVideo(rewardedVideoID);
}

std::string AdsManager::amountText(double amount) {
    std::ostringstream out;
    // Fifteen digits hide binary rounding: 0.1 + 0.2 prints as 0.3, and 10.0 as 10.
    out.precision(15);
    out << amount;
    return out.str();
}
