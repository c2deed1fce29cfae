#include "platform/sdk/RewardedVideoAd.h"

#include "platform/sdk/AdSimulation.h"
#include "platform/sdk/SimulatedRewardedVideoAd.h"

#include <atomic>
#include <utility>

namespace sdk {

namespace {
RewardedVideoAd* currentAd = nullptr;
std::atomic<std::uint64_t> nextSerial{1};
}  // namespace

RewardedVideoAd::RewardedVideoAd() : serial_(nextSerial.fetch_add(1)) {}
RewardedVideoAd::~RewardedVideoAd() = default;

RewardedVideoAd& RewardedVideoAd::instance() {
    if (currentAd) return *currentAd;
    static SimulatedRewardedVideoAd fallback(AdSimulation::shipped());
    return fallback;
}

void RewardedVideoAd::setCurrent(RewardedVideoAd* ad) { currentAd = ad; }

void RewardedVideoAd::onLoaded(Handler h) {
    std::lock_guard lock(mutex_);
    loaded_.push_back(std::move(h));
}
void RewardedVideoAd::onFailedToLoad(MessageHandler h) {
    std::lock_guard lock(mutex_);
    failedToLoad_.push_back(std::move(h));
}
void RewardedVideoAd::onOpening(Handler h) {
    std::lock_guard lock(mutex_);
    opening_.push_back(std::move(h));
}
void RewardedVideoAd::onStarted(Handler h) {
    std::lock_guard lock(mutex_);
    started_.push_back(std::move(h));
}
void RewardedVideoAd::onRewarded(RewardHandler h) {
    std::lock_guard lock(mutex_);
    rewarded_.push_back(std::move(h));
}
void RewardedVideoAd::onClosed(Handler h) {
    std::lock_guard lock(mutex_);
    closed_.push_back(std::move(h));
}

// Handlers run outside the lock, so one may attach another or load the next ad.
void RewardedVideoAd::raiseLoaded() {
    for (auto& h : copy(loaded_)) h();
}
void RewardedVideoAd::raiseFailedToLoad(const std::string& message) {
    for (auto& h : copy(failedToLoad_)) h(message);
}
void RewardedVideoAd::raiseOpening() {
    for (auto& h : copy(opening_)) h();
}
void RewardedVideoAd::raiseStarted() {
    for (auto& h : copy(started_)) h();
}
void RewardedVideoAd::raiseRewarded(const std::string& type, double amount) {
    for (auto& h : copy(rewarded_)) h(type, amount);
}
void RewardedVideoAd::raiseClosed() {
    for (auto& h : copy(closed_)) h();
}

}  // namespace sdk
