/*
 * Keeps one process-wide record of the ad network's start and its identifier, guarded by a mutex
 * that each method locks.
 */
#include "platform/sdk/MobileAds.h"

#include "platform/core/Log.h"

#include <mutex>

namespace sdk {

namespace {
struct State {
    std::mutex mutex;
    bool initialized = false;
    std::string appId;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

void MobileAds::initialize(const std::string& appId) {
    State& s = state();
    {
        // The block ends the lock before anything is logged. Calling again replaces the
        // identifier, and an empty one still counts as started.
        std::lock_guard lock(s.mutex);
        s.initialized = true;
        s.appId = appId;
    }
    if (appId.empty()) core::Log::warning(kTag, "mobile ad network started without an application identifier");
    else core::Log::info(kTag, "mobile ad network started for " + appId);
}

bool MobileAds::initialized() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.initialized;
}

std::string MobileAds::appId() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Copied while the lock is held, so a later initialize cannot change the caller's string.
    return s.appId;
}

void MobileAds::reset() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.initialized = false;
    s.appId.clear();
}

}  // namespace sdk
