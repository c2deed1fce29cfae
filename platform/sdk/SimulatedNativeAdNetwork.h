#pragma once

#include "platform/sdk/AdWorker.h"
#include "platform/sdk/NativeAdNetwork.h"
#include "platform/sdk/NativeAdSimulation.h"

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

namespace ui {
class Sprite;
}

namespace sdk {

// The native-ad network as the desktop build has it: each load is answered on the network's
// thread after the configured delay. Filled, the answer is an ad with the configured texts and
// two painted pictures; not filled, or for an empty unit identifier, there is no answer at all
// (an info line says why), as the game attaches no failure handler.
class SimulatedNativeAdNetwork : public NativeAdNetwork {
public:
    static constexpr std::string_view kTag = "ADS";
    static constexpr int kIconSize = 128;
    static constexpr int kAdChoicesSize = 32;

    explicit SimulatedNativeAdNetwork(NativeAdSimulation settings);
    ~SimulatedNativeAdNetwork() override;

    void load(const std::string& unitId, const AdRequest& request, Callback onLoaded) override;

    // Load requests so far.
    int loadRequests() const { return loadRequests_.load(); }
    const NativeAdSimulation& settings() const { return settings_; }

    // The pictures of a filled ad, the same on every call: an app icon (a rounded square with
    // an emblem) and the blue ad-choices mark.
    static std::shared_ptr<ui::Sprite> paintIcon();
    static std::shared_ptr<ui::Sprite> paintAdChoicesLogo();

private:
    // Fixed at construction: loads may come from any thread.
    const NativeAdSimulation settings_;
    std::atomic<int> loadRequests_{0};
    // Last member: it goes first, so no answer runs into a half-destroyed network.
    AdWorker worker_{"native ad network"};
};

}  // namespace sdk
