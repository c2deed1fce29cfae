#pragma once

#include "platform/sdk/AdRequest.h"
#include "platform/sdk/NativeAd.h"

#include <functional>
#include <memory>
#include <string>

namespace core {
class Engine;
}

namespace sdk {

// Where ad loaders get their native ads. A load is answered later, on the network's own
// thread; a filled load calls back once with the ad, a failed one never calls back.
class NativeAdNetwork {
public:
    using Callback = std::function<void(std::shared_ptr<NativeAd> ad)>;

    virtual ~NativeAdNetwork();

    // Any thread.
    virtual void load(const std::string& unitId, const AdRequest& request, Callback onLoaded) = 0;

    // The one provided to the engine, or else the engine's own simulated one with the shipped
    // settings. Main thread only.
    static NativeAdNetwork& of(core::Engine& engine);
};

}  // namespace sdk
