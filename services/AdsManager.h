#pragma once

#include "platform/core/Bindings.h"
#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"
#include "platform/sdk/AdRequest.h"

#include <memory>
#include <string>
#include <string_view>

namespace core {
class Engine;
}
namespace sdk {
class RewardedVideoAd;
}
class AdsRoute;

// The game's side of both rewarded-video networks. Devices with at least kVideoNetworkMemoryMB
// of memory use the video network (through VideoAds), smaller ones the mobile network's
// rewarded video, which this script requests, shows and hears.
//
// The mobile network raises its events on its own thread; each one is handed to the main
// thread, where its handler writes its line and does its work (the payment, the next
// request), so nothing here is shared across threads.
class AdsManager : public core::ScriptOf<AdsManager> {
public:
    static constexpr std::string_view kClassName = "AdsManager";
    static void bind(core::Bindings& b) {
        b.add("ShowRewardedVideoAd", &AdsManager::ShowRewardedVideoAd);
        b.add("ShowRewardedVideo", &AdsManager::ShowRewardedVideo);
        b.add("RequestRewardBasedVideo", &AdsManager::RequestRewardBasedVideo);
    }

    static constexpr int kVideoNetworkMemoryMB = 513;

    // The one manager of the process, found among the loaded objects on first use and then
    // kept across scene loads; null (with a warning) when no loaded scene has one.
    static AdsManager* Instance(core::Engine& engine);
    // What the menu's reward button does after noting the press: the process's manager
    // shows a video, if there is a manager.
    static void ShowFor(core::Engine& engine);

    sdk::RewardedVideoAd* rewardBasedVideo = nullptr;
    bool reward_shown = false;
    int deviceMem = 0;
    std::string rewardedVideoID;

    // Hands the application identifier to the mobile network.
    void initializeAdsSdk(const std::string& appId);
    void ShowRewardedVideoAd();
    void ShowRewardedVideo();
    void RequestRewardBasedVideo(const std::string& rewardedID);
    sdk::AdRequest createAdRequest();

    // The handlers. Main thread.
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const std::string& message);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    void HandleRewardBasedVideoRewarded(const std::string& type, double amount);
    void HandleRewardBasedVideoClosed();

    // "10", "2.5": the amount as the log line shows it.
    static std::string amountText(double amount);

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    // The engine's route, once this manager has requested: the network's events come here
    // through it.
    std::shared_ptr<AdsRoute> route_;
};
