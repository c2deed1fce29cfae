#include "services/VideoAds.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Ref.h"
#include "services/KeptInstance.h"
#include "services/RewardPayment.h"

VideoAds* VideoAds::Instance(core::Engine& engine) { return KeptInstance<VideoAds>::get(engine); }

void VideoAds::onUpdate() {
    if (sdk::VideoAds::of(engine()).isReady()) videoready = true;
}

void VideoAds::onDestroy() {
    // Once this returns the network calls this listener no more. A network that went first
    // took its listener with it.
    sdk::VideoAds::of(engine()).removeListener(this);
}

void VideoAds::InitializeVideoAds(const std::string& gameId) {
    sdk::VideoAds& network = sdk::VideoAds::of(engine());
    network.setListener(this);
    network.initialize(gameId, testMode);
}

void VideoAds::ShowRewardedVideoAds() {
    sdk::VideoAds& network = sdk::VideoAds::of(engine());
    if (network.isReady()) network.show(myPlacementId);
}

void VideoAds::OnVideoAdsDidFinish(const std::string& /*placementId*/, sdk::VideoAds::ShowResult result) {
    switch (result) {
    case sdk::VideoAds::ShowResult::Failed:
        core::Log::warning(kClassName, "The ad did not finish due to an error.");
        break;
    case sdk::VideoAds::ShowResult::Finished: RewardPayment::pay(engine()); break;
    case sdk::VideoAds::ShowResult::Skipped: break;
    }
}

void VideoAds::onVideoAdsReady(const std::string& /*placementId*/) {}
void VideoAds::onVideoAdsDidStart(const std::string& /*placementId*/) {}
void VideoAds::onVideoAdsDidError(const std::string& /*message*/) {}

void VideoAds::onVideoAdsDidFinish(const std::string& placementId, sdk::VideoAds::ShowResult result) {
    // setListener(nullptr) in onDestroy waits out this call, so the script is alive here; the
    // reference is read again on the main thread in case it goes before the job runs.
    engine().mainThread().post([self = core::Ref<VideoAds>(this), placementId, result] {
        if (VideoAds* v = self.get()) v->OnVideoAdsDidFinish(placementId, result);
    });
}
