#pragma once

#include "platform/core/Ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace core {
class Engine;
class MainThreadQueue;
}  // namespace core
namespace sdk {
class RewardedVideoAd;
}
class AdsManager;

// Where the mobile network's events go for one engine. The handlers are attached to a network
// once, so that each event reaches each handler once; they read the manager to call from
// here. A manager that goes takes its queue with it: events after that reach nobody.
class AdsRoute : public std::enable_shared_from_this<AdsRoute> {
public:
    // The engine's route, made on first use. The network's handlers share it, so it stays
    // while they can still run, even past the engine.
    static std::shared_ptr<AdsRoute> of(core::Engine& engine);

    // Main thread: events go to `manager`, on `queue`, from now on.
    void routeTo(AdsManager& manager, core::MainThreadQueue& queue);
    // Main thread: when `manager` is the one routed to, events reach nobody from now on.
    void leave(const AdsManager& manager);
    // Puts the six handlers on the network, unless this route put them there last.
    void attach(sdk::RewardedVideoAd& network);

private:
    // From the network's thread: runs `call` on the routed manager on the main thread.
    void deliver(std::function<void(AdsManager&)> call);

    std::mutex mutex_;
    std::uint64_t attachedTo_ = 0;  // the network's serial
    AdsManager* manager_ = nullptr;
    core::MainThreadQueue* queue_ = nullptr;
    core::Ref<AdsManager> ref_;
};
