#pragma once

#include "platform/sdk/AdRequest.h"
#include "platform/sdk/NativeAd.h"

#include <functional>
#include <memory>
#include <string>

namespace sdk {

// Where ad loaders get their native ads. A load is answered later, on the network's own
// thread; a filled load calls back once with the ad, a failed one never calls back.
class NativeAdNetwork {
public:
    using Callback = std::function<void(std::shared_ptr<NativeAd> ad)>;

    virtual ~NativeAdNetwork();

    // Any thread.
    virtual void load(const std::string& unitId, const AdRequest& request, Callback onLoaded) = 0;

    // The one set last, or else a process-wide simulated one with the shipped settings.
    static NativeAdNetwork& current();
    // Not owned; nullptr goes back to the process-wide one. Main thread only.
    static void setCurrent(NativeAdNetwork* network);
};

}  // namespace sdk
