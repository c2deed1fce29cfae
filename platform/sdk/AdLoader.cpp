#include "platform/sdk/AdLoader.h"

#include "platform/core/Log.h"
#include "platform/sdk/NativeAdNetwork.h"

#include <utility>

namespace sdk {

AdLoader::AdLoader(Key, std::string unitId, bool forNativeAds) : unitId_(std::move(unitId)), native_(forNativeAds) {}

void AdLoader::onNativeAdLoaded(NativeAdLoadedHandler handler) {
    std::lock_guard lock(mutex_);
    loaded_.push_back(std::move(handler));
}

void AdLoader::loadAd(const AdRequest& request) {
    if (!native_) {
        core::Log::warning(NativeAd::kTag, "ad loader for \"" + unitId_ +
                                               "\" was built without forNativeAd(); it loads nothing");
        return;
    }
    NativeAdNetwork::current().load(unitId_, request, [weak = weak_from_this()](std::shared_ptr<NativeAd> ad) {
        if (auto self = weak.lock()) self->raiseNativeAdLoaded(std::move(ad));
    });
}

// Handlers run outside the lock, so one may attach another or load again.
void AdLoader::raiseNativeAdLoaded(std::shared_ptr<NativeAd> ad) {
    std::vector<NativeAdLoadedHandler> handlers;
    {
        std::lock_guard lock(mutex_);
        handlers = loaded_;
    }
    const NativeAdEventArgs args{std::move(ad)};
    for (auto& h : handlers) h(*this, args);
}

}  // namespace sdk
