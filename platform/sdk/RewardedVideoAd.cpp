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

}  // namespace sdk
