/*
 * Passes load requests for one ad unit to the network and raises the loaded event for answers that
 * arrive while the loader exists.
 */
#include "platform/sdk/AdLoader.h"

#include "platform/core/Log.h"
#include "platform/sdk/NativeAdNetwork.h"

#include <utility>

namespace sdk {

AdLoader::AdLoader(Key, NativeAdNetwork& network, std::string unitId, bool forNativeAds)
    : network_(network), unitId_(std::move(unitId)), native_(forNativeAds) {}

void AdLoader::loadAd(const AdRequest& request) {
    if (!native_) {
        core::Log::warning(NativeAd::kTag,
                           "ad loader for \"" + unitId_ + "\" was built without forNativeAd(); it loads nothing");
        return;
    }
    network_.load(unitId_, request, [weak = weak_from_this()](std::shared_ptr<NativeAd> ad) {
        // The locked pointer also keeps the loader alive until its handlers have returned.
        if (auto self = weak.lock()) self->loaded_.raise(*self, NativeAdEventArgs{std::move(ad)});
    });
}

}  // namespace sdk
