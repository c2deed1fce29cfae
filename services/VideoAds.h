#pragma once

#include "platform/core/Bindings.h"
#include "platform/core/ScriptOf.h"
#include "platform/sdk/VideoAds.h"

#include <string>
#include <string_view>

namespace core {
class Engine;
}

// The game's side of the video ad network: remembers each frame whether the network is
// ready, shows the rewarded placement, and pays when a shown video ran to its end.
//
// The network calls the listener on its own thread; each call is handed to the main thread
// before it touches anything.
class VideoAds : public core::ScriptOf<VideoAds>, public sdk::VideoAds::Listener {
public:
    static constexpr std::string_view kClassName = "VideoAds";
    static void bind(core::Bindings& b) {
        b.add("InitializeVideoAds", &VideoAds::InitializeVideoAds);
        b.add("ShowRewardedVideoAds", &VideoAds::ShowRewardedVideoAds);
    }

    // The one of the process, found among the loaded objects on first use and then kept
    // across scene loads; null (with a warning) when no loaded scene has one.
    static VideoAds* Instance(core::Engine& engine);

    std::string myPlacementId = "rewardedVideo";
    bool videoready = false;
    bool testMode = true;

    void InitializeVideoAds(const std::string& gameId);
    void ShowRewardedVideoAds();
    void OnVideoAdsDidFinish(const std::string& placementId, sdk::VideoAds::ShowResult result);

    // Listener, on the network's thread.
    void onVideoAdsReady(const std::string& placementId) override;
    void onVideoAdsDidStart(const std::string& placementId) override;
    void onVideoAdsDidError(const std::string& message) override;
    void onVideoAdsDidFinish(const std::string& placementId, sdk::VideoAds::ShowResult result) override;

protected:
    void onUpdate() override;
    void onDestroy() override;
};
