/*
 * Carries ad events from the network's thread to whichever manager is routed at the time. The
 * network's handlers capture the route, not a manager, so managers can come and go without
 * attaching again. Each event becomes a job on the main-thread queue, and the mutex guards the
 * routing fields that both threads read.
 */
#include "services/AdsRoute.h"

#include "platform/core/Engine.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/sdk/RewardedVideoAd.h"
#include "services/AdsManager.h"

#include <string>
#include <utility>

std::shared_ptr<AdsRoute> AdsRoute::of(core::Engine& engine) {
    std::shared_ptr<AdsRoute>& kept = engine.fallback<std::shared_ptr<AdsRoute>>();
    if (!kept) kept = std::make_shared<AdsRoute>();
    return kept;
}

void AdsRoute::routeTo(AdsManager& manager, core::MainThreadQueue& queue) {
    std::lock_guard lock(mutex_);
    manager_ = &manager;
    queue_ = &queue;
    ref_ = &manager;
}

void AdsRoute::leave(const AdsManager& manager) {
    std::lock_guard lock(mutex_);
    // A manager that has already been replaced must not cut off its successor.
    if (manager_ != &manager) return;
    manager_ = nullptr;
    queue_ = nullptr;
    ref_ = nullptr;
}

void AdsRoute::deliver(std::function<void(AdsManager&)> call) {
    // Held through the post, so leave() cannot return while an event is still using the queue.
    std::lock_guard lock(mutex_);
    if (!queue_) return;
    // The job looks up the manager when it runs, not when it is posted, so one destroyed in
    // between is skipped.
    queue_->post([self = shared_from_this(), call = std::move(call)] {
        core::Ref<AdsManager> target;
        {
            std::lock_guard inner(self->mutex_);
            target = self->ref_;
        }
        // Called with the mutex released: the closed handler requests again, which re-enters
        // routeTo() and would deadlock on this non-recursive lock.
        if (AdsManager* m = target.get()) call(*m);
    });
}

void AdsRoute::attach(sdk::RewardedVideoAd& network) {
    {
        std::lock_guard lock(mutex_);
        if (attachedTo_ == network.serial()) return;
        attachedTo_ = network.serial();
    }
    std::shared_ptr<AdsRoute> self = shared_from_this();
    network.onLoaded([self] { self->deliver([](AdsManager& m) { m.HandleRewardBasedVideoLoaded(); }); });
    network.onFailedToLoad([self](const std::string& message) {
        self->deliver([message](AdsManager& m) { m.HandleRewardBasedVideoFailedToLoad(message); });
    });
    network.onOpening([self] { self->deliver([](AdsManager& m) { m.HandleRewardBasedVideoOpened(); }); });
    network.onStarted([self] { self->deliver([](AdsManager& m) { m.HandleRewardBasedVideoStarted(); }); });
    network.onRewarded([self](const std::string& type, double amount) {
        self->deliver([type, amount](AdsManager& m) { m.HandleRewardBasedVideoRewarded(type, amount); });
    });
    network.onClosed([self] { self->deliver([](AdsManager& m) { m.HandleRewardBasedVideoClosed(); }); });
}
