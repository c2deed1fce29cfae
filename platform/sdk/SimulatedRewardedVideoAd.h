#pragma once

#include "platform/sdk/AdSimulation.h"
#include "platform/sdk/AdWorker.h"
#include "platform/sdk/RewardedVideoAd.h"
#include "platform/sdk/VideoOverlay.h"

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

namespace core {
class Engine;
}

namespace sdk {

// The mobile network as the desktop build has it: a load answers on the network's thread
// after the configured delay, filled or failed as configured; a shown video is the game's
// VideoOverlay. Watched to the end it raises rewarded then closed; closed early or broken,
// closed alone. Each show uses up the loaded ad. Without an engine a show fails at once.
class SimulatedRewardedVideoAd : public RewardedVideoAd {
public:
    static constexpr std::string_view kTag = "ADS";
    static constexpr const char* kNetworkName = "Mobile ad network (simulated)";

    explicit SimulatedRewardedVideoAd(AdSimulation settings, core::Engine* engine = nullptr);
    ~SimulatedRewardedVideoAd() override;

    // Not owned; main thread.
    void setEngine(core::Engine* engine) { engine_ = engine; }

    void loadAd(const AdRequest& request, const std::string& unitId) override;
    bool isLoaded() const override { return loaded_.load(); }
    void show() override;

    // Load requests so far.
    int loadRequests() const { return loadRequests_.load(); }

private:
    void ended(VideoOverlay::Outcome outcome);

    // Fixed at construction: loads may come from any thread.
    const AdSimulation settings_;
    core::Engine* engine_;
    std::atomic<bool> loaded_{false};
    std::atomic<int> loadRequests_{0};
    // Lets an overlay outlive this network without calling into it.
    std::shared_ptr<SimulatedRewardedVideoAd*> self_;
    AdWorker worker_{"mobile ad network"};
};

}  // namespace sdk
