/*
 * Splits a rewarded video between two threads: show opens the overlay on the caller's thread,
 * while the ad's events are raised from worker jobs. A filled load sets the loaded flag, show
 * takes it, and the overlay's outcome comes back through ended, which raises the last events.
 */
#include "platform/sdk/SimulatedRewardedVideoAd.h"

#include "platform/core/Log.h"

#include <utility>

namespace sdk {

SimulatedRewardedVideoAd::SimulatedRewardedVideoAd(AdSimulation settings, core::Engine* engine)
    : settings_(std::move(settings)), engine_(engine), self_(std::make_shared<SimulatedRewardedVideoAd*>(this)) {}

// The worker (last member) goes first, so no job runs into a half-destroyed network.
SimulatedRewardedVideoAd::~SimulatedRewardedVideoAd() = default;

void SimulatedRewardedVideoAd::loadAd(const AdRequest&, const std::string& unitId) {
    ++loadRequests_;
    worker_.post(settings_.loadDelaySeconds, [this, unitId] {
        if (unitId.empty()) {
            raiseFailedToLoad("Invalid request: no ad unit identifier");
        } else if (!settings_.fill) {
            raiseFailedToLoad("No fill");
        } else {
            // Set before the event, so a handler that asks isLoaded at once gets true.
            loaded_ = true;
            raiseLoaded();
        }
    });
}

void SimulatedRewardedVideoAd::show() {
    // Tests and clears in one step, so two shows cannot both use one loaded ad.
    if (!loaded_.exchange(false)) {
        core::Log::warning(kTag, "rewarded video shown before one was loaded; nothing shown");
        return;
    }
    // Posted before the overlay is opened, ahead of whatever ended posts.
    worker_.post(0, [this] {
        raiseOpening();
        raiseStarted();
    });
    if (!engine_) {
        core::Log::warning(kTag, "no overlay to show the rewarded video in: no engine was given");
        // Opening and started are already posted, so this adds the closing event, without a
        // reward.
        ended(VideoOverlay::Outcome::Failed);
        return;
    }
    std::weak_ptr<SimulatedRewardedVideoAd*> self = self_;
    VideoOverlay::of(*engine_).show(kNetworkName, settings_.videoSeconds, [self](VideoOverlay::Outcome outcome) {
        if (auto alive = self.lock()) (*alive)->ended(outcome);
    });
}

void SimulatedRewardedVideoAd::ended(VideoOverlay::Outcome outcome) {
    const bool watched = outcome == VideoOverlay::Outcome::Finished;
    worker_.post(0, [this, watched] {
        if (watched) raiseRewarded(settings_.rewardType, settings_.rewardAmount);
        raiseClosed();
    });
}

}  // namespace sdk
