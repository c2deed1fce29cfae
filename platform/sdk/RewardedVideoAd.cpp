/*
 * Gives each ad object its process-wide serial and picks the ad for an engine, a provided one
 * before the simulated one.
 */
#include "platform/sdk/RewardedVideoAd.h"

#include "platform/core/Engine.h"
#include "platform/sdk/AdSimulation.h"
#include "platform/sdk/SimulatedRewardedVideoAd.h"

#include <atomic>
#include <utility>

namespace sdk {

namespace {
// Atomic, so that ads made on different threads still get different serials; the first gets 1, the
// next 2.
std::atomic<std::uint64_t> nextSerial{1};
}  // namespace

RewardedVideoAd::RewardedVideoAd() : serial_(nextSerial.fetch_add(1)) {}
RewardedVideoAd::~RewardedVideoAd() = default;

RewardedVideoAd& RewardedVideoAd::of(core::Engine& engine) {
    if (RewardedVideoAd* provided = engine.service<RewardedVideoAd>()) return *provided;
    return engine.fallback<SimulatedRewardedVideoAd>(AdSimulation::shipped());
}

}  // namespace sdk
