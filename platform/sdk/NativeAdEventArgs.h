#pragma once

#include "platform/sdk/NativeAd.h"

#include <memory>

namespace sdk {

// What an ad loader's loaded event tells its handlers: the ad that arrived.
class NativeAdEventArgs {
public:
    std::shared_ptr<NativeAd> nativeAd;
};

}  // namespace sdk
