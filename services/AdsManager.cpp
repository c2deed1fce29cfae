#include "services/AdsManager.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/sdk/DeviceInfo.h"
#include "platform/sdk/MobileAds.h"
#include "platform/sdk/RewardedVideoAd.h"
#include "services/KeptInstance.h"
#include "services/RewardPayment.h"
#include "services/VideoAds.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <sstream>

namespace {

// Where the network's events go. The handlers are attached to a network once, so that each
// event reaches each handler once; they read the manager to call from here. A manager that
// goes takes its queue with it: events after that reach nobody.
struct Route {
    std::mutex mutex;
    std::uint64_t attachedTo = 0;  // the network's serial
    AdsManager* manager = nullptr;
    core::MainThreadQueue* queue = nullptr;
    core::Ref<AdsManager> ref;
};
Route& route() {
    static Route r;
    return r;
}

// From the network's thread: runs `call` on the routed manager on the main thread.
void deliver(std::function<void(AdsManager&)> call) {
    Route& r = route();
    std::lock_guard lock(r.mutex);
    if (!r.queue) return;
    r.queue->post([call = std::move(call)] {
        core::Ref<AdsManager> target;
        {
            std::lock_guard inner(route().mutex);
            target = route().ref;
        }
        if (AdsManager* m = target.get()) call(*m);
    });
}

}  // namespace

AdsManager* AdsManager::Instance(core::Engine& engine) { return KeptInstance<AdsManager>::get(engine); }

void AdsManager::ShowFor(core::Engine& engine) {
    if (AdsManager* ads = Instance(engine)) ads->ShowRewardedVideoAd();
}

void AdsManager::onCreate() { deviceMem = sdk::DeviceInfo::systemMemoryMB(); }

void AdsManager::onDestroy() {
    Route& r = route();
    std::lock_guard lock(r.mutex);
    if (r.manager != this) return;
    r.manager = nullptr;
    r.queue = nullptr;
    r.ref = nullptr;
}

void AdsManager::initializeAdsSdk(const std::string& appId) { sdk::MobileAds::initialize(appId); }

void AdsManager::ShowRewardedVideoAd() {
    if (deviceMem >= kVideoNetworkMemoryMB) {
        VideoAds* video = VideoAds::Instance(engine());
        if (video && video->videoready) {
            video->videoready = false;
            ShowRewardedVideo();
        }
        return;
    }
    sdk::RewardedVideoAd& ad = rewardBasedVideo ? *rewardBasedVideo : sdk::RewardedVideoAd::instance();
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
    rewardBasedVideo = &sdk::RewardedVideoAd::instance();
    {
        Route& r = route();
        std::lock_guard lock(r.mutex);
        r.manager = this;
        r.queue = &engine().mainThread();
        r.ref = this;
    }
    attachHandlers(*rewardBasedVideo);
    rewardBasedVideo->loadAd(createAdRequest(), rewardedID);
}

void AdsManager::attachHandlers(sdk::RewardedVideoAd& network) {
    {
        Route& r = route();
        std::lock_guard lock(r.mutex);
        if (r.attachedTo == network.serial()) return;
        r.attachedTo = network.serial();
    }
    network.onLoaded([] { deliver([](AdsManager& m) { m.HandleRewardBasedVideoLoaded(); }); });
    network.onFailedToLoad([](const std::string& message) {
        deliver([message](AdsManager& m) { m.HandleRewardBasedVideoFailedToLoad(message); });
    });
    network.onOpening([] { deliver([](AdsManager& m) { m.HandleRewardBasedVideoOpened(); }); });
    network.onStarted([] { deliver([](AdsManager& m) { m.HandleRewardBasedVideoStarted(); }); });
    network.onRewarded([](const std::string& type, double amount) {
        deliver([type, amount](AdsManager& m) { m.HandleRewardBasedVideoRewarded(type, amount); });
    });
    network.onClosed([] { deliver([](AdsManager& m) { m.HandleRewardBasedVideoClosed(); }); });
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
    if (!reward_shown) return;
    reward_shown = false;
    RewardPayment::pay();
}

void AdsManager::HandleRewardBasedVideoClosed() {
    core::Log::info(kClassName, "HandleRewardBasedVideoClosed event received");
    RequestRewardBasedVideo(rewardedVideoID);
}

std::string AdsManager::amountText(double amount) {
    std::ostringstream out;
    out.precision(15);
    out << amount;
    return out.str();
}
