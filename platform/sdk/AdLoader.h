#pragma once

#include "platform/sdk/AdEvent.h"
#include "platform/sdk/AdRequest.h"
#include "platform/sdk/NativeAdEventArgs.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace sdk {

class NativeAdNetwork;

// Loads native ads of one ad unit from one network:
//
//   auto loader = AdLoader::Builder(NativeAdNetwork::of(engine), unitId).forNativeAd().build();
//   loader->onNativeAdLoaded([](AdLoader& sender, const NativeAdEventArgs& args) { ... });
//   loader->loadAd(AdRequest::Builder().build());
//
// The loaded event is raised on the network's thread. The network holds the loader weakly:
// once its owner lets go, answers still on their way reach nobody.
class AdLoader : public std::enable_shared_from_this<AdLoader> {
    struct Key {
        explicit Key() = default;
    };

public:
    using NativeAdLoadedHandler = std::function<void(AdLoader& sender, const NativeAdEventArgs& args)>;

    class Builder {
    public:
        // The network is not owned and outlives the loader's requests.
        Builder(NativeAdNetwork& network, std::string unitId) : network_(network), unitId_(std::move(unitId)) {}
        Builder& forNativeAd() {
            native_ = true;
            return *this;
        }
        std::shared_ptr<AdLoader> build() const {
            return std::make_shared<AdLoader>(Key(), network_, unitId_, native_);
        }

    private:
        NativeAdNetwork& network_;
        std::string unitId_;
        bool native_ = false;
    };

    AdLoader(Key, NativeAdNetwork& network, std::string unitId, bool forNativeAds);
    AdLoader(const AdLoader&) = delete;
    AdLoader& operator=(const AdLoader&) = delete;

    const std::string& unitId() const { return unitId_; }
    bool loadsNativeAds() const { return native_; }

    // Any thread.
    void onNativeAdLoaded(NativeAdLoadedHandler handler) { loaded_.add(std::move(handler)); }
    // Asks the network for one ad. A loader built without forNativeAd() has nothing to
    // load: a warning, and no request.
    void loadAd(const AdRequest& request);

private:
    NativeAdNetwork& network_;
    const std::string unitId_;
    const bool native_;
    AdEvent<AdLoader&, const NativeAdEventArgs&> loaded_;
};

}  // namespace sdk
