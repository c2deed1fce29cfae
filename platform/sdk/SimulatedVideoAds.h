#pragma once

#include "platform/sdk/AdSimulation.h"
#include "platform/sdk/AdWorker.h"
#include "platform/sdk/VideoAds.h"
#include "platform/sdk/VideoOverlay.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace core {
class Engine;
}

namespace sdk {

// The video network as the desktop build has it: after initialize, and again after each
// shown video, it loads its one placement on its own thread (the configured delay, filled or
// not) and reports ready; a shown video is the game's VideoOverlay, which ends as finished,
// skipped or failed. Without an engine a show fails at once.
class SimulatedVideoAds : public VideoAds {
public:
    static constexpr std::string_view kTag = "ADS";
    static constexpr const char* kNetworkName = "Video ad network (simulated)";

    explicit SimulatedVideoAds(AdSimulation settings, core::Engine* engine = nullptr);
    ~SimulatedVideoAds() override;

    // Not owned; main thread.
    void setEngine(core::Engine* engine) { engine_ = engine; }

    void setListener(Listener* listener) override;
    void removeListener(Listener* listener) override;
    void initialize(const std::string& gameId, bool testMode) override;
    bool isReady(const std::string& placementId = {}) const override;
    void show(const std::string& placementId) override;

    bool testMode() const { return testMode_.load(); }

private:
    void loadPlacement();
    void ended(const std::string& placementId, VideoOverlay::Outcome outcome);
    // On the worker: the listener, held still for the call.
    template <class F>
    void tell(F&& f) {
        std::lock_guard lock(listenerMutex_);
        if (listener_) f(*listener_);
    }

    const AdSimulation settings_;
    core::Engine* engine_;
    std::atomic<bool> initialized_{false};
    std::atomic<bool> ready_{false};
    std::atomic<bool> testMode_{false};
    std::mutex listenerMutex_;
    Listener* listener_ = nullptr;
    std::shared_ptr<SimulatedVideoAds*> self_;
    AdWorker worker_{"video ad network"};
};

}  // namespace sdk
