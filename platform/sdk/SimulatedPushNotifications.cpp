/*
 * Stores the handler given to initialize and passes it the notifications played by open; one mutex
 * guards the stored state, so the calls may come from different threads.
 */
#include "platform/sdk/SimulatedPushNotifications.h"

#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"

namespace sdk {

// Each call replaces the identifier and the handler; an empty identifier only draws a warning and
// still counts as started.
void SimulatedPushNotifications::initialize(const std::string& appId, OpenedHandler opened) {
    {
        std::lock_guard lock(mutex_);
        initialized_ = true;
        ++initializations_;
        appId_ = appId;
        opened_ = std::move(opened);
    }
    if (appId.empty()) core::Log::warning(kTag, "push notifications started without an application identifier");
    else core::Log::info(kTag, "push notifications started for " + appId);
}

bool SimulatedPushNotifications::initialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

std::string SimulatedPushNotifications::appId() const {
    std::lock_guard lock(mutex_);
    return appId_;
}

int SimulatedPushNotifications::initializations() const {
    std::lock_guard lock(mutex_);
    return initializations_;
}

void SimulatedPushNotifications::open(const OpenedResult& result) {
    OpenedHandler handler;
    {
        std::lock_guard lock(mutex_);
        if (!initialized_) return;
        // Copied so that it runs outside the lock: a handler that calls back into this object
        // would otherwise block on the mutex.
        handler = opened_;
    }
    if (!handler) return;
    if (queue_) queue_->post([handler, result] { handler(result); });
    else handler(result);
}

}  // namespace sdk
