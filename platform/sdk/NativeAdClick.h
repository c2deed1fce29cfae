#pragma once

#include "platform/core/ComponentOf.h"
#include "platform/sdk/NativeAd.h"
#include "platform/ui/Button.h"

#include <memory>
#include <string_view>

namespace sdk {

// A button on a registered part of a native ad: the UI's ordinary tap path (PointerRouter)
// clicks it, and the click goes to the ad. It holds the ad weakly, so a panel that outlives
// its ad forwards nothing instead of keeping the ad alive.
class NativeAdClick : public core::ComponentOf<NativeAdClick, ui::Button> {
public:
    static constexpr std::string_view kTypeName = "NativeAdClick";

    // Replaces whatever it forwarded to before.
    void forwardTo(std::weak_ptr<NativeAd> ad, NativeAd::Slot slot);
    std::shared_ptr<NativeAd> ad() const { return ad_.lock(); }
    NativeAd::Slot slot() const { return slot_; }

private:
    std::weak_ptr<NativeAd> ad_;
    NativeAd::Slot slot_ = NativeAd::Slot::Icon;
};

}  // namespace sdk
