#include "platform/sdk/NativeAdClick.h"

#include <utility>

namespace sdk {

void NativeAdClick::forwardTo(std::weak_ptr<NativeAd> ad, NativeAd::Slot slot) {
    ad_ = std::move(ad);
    slot_ = slot;
    onClick.clear();
    // The listener carries its own weak handle, so a cloned button forwards like the original.
    onClick.addListener([weak = ad_, slot] {
        if (auto alive = weak.lock()) alive->click(slot);
    });
}

}  // namespace sdk
