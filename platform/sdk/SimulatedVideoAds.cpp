/*
 * Takes one placement through a cycle of load, ready, show and end. Listener calls go out from
 * worker jobs through tell, which holds the listener mutex for the whole call. A show clears the
 * ready flag and opens the overlay; the outcome reaches ended, which reports it and starts the
 * next load. Without fill the cycle stops after an error.
 */
#include "platform/sdk/SimulatedVideoAds.h"

#include "platform/core/Log.h"

#include <utility>

namespace sdk {

SimulatedVideoAds::SimulatedVideoAds(AdSimulation settings, core::Engine* engine)
    : settings_(std::move(settings)), engine_(engine), self_(std::make_shared<SimulatedVideoAds*>(this)) {}

SimulatedVideoAds::~SimulatedVideoAds() = default;

// Waits for a listener call in progress. A listener must not call this or removeListener from its
// own callback, as that thread already holds the mutex.
void SimulatedVideoAds::setListener(Listener* listener) {
    std::lock_guard lock(listenerMutex_);
    listener_ = listener;
}

void SimulatedVideoAds::removeListener(Listener* listener) {
    std::lock_guard lock(listenerMutex_);
    // A late removal by a replaced listener leaves the new one in place.
    if (listener_ == listener) listener_ = nullptr;
}

void SimulatedVideoAds::initialize(const std::string& gameId, bool testMode) {
    testMode_ = testMode;
    // Leaves initialized_ unset, so a later call with an identifier can still start the network.
    if (gameId.empty()) {
        worker_.post(0, [this] { tell([](Listener& l) { l.onVideoAdsDidError("initialize: no game identifier"); }); });
        return;
    }
    // A repeated call has only updated the test mode; going on would start a second load.
    if (initialized_.exchange(true)) return;
    core::Log::info(kTag, "video ad network started for game " + gameId + (testMode ? " in test mode" : ""));
    loadPlacement();
}

void SimulatedVideoAds::loadPlacement() {
    worker_.post(settings_.loadDelaySeconds, [this] {
        if (!settings_.fill) {
            tell([](Listener& l) { l.onVideoAdsDidError("no fill for the placement"); });
            return;
        }
        // Set first, so a listener that asks isReady from the callback gets true.
        ready_ = true;
        tell([this](Listener& l) { l.onVideoAdsReady(settings_.videoPlacement); });
    });
}

bool SimulatedVideoAds::isReady(const std::string& placementId) const {
    return ready_.load() && (placementId.empty() || placementId == settings_.videoPlacement);
}

void SimulatedVideoAds::show(const std::string& placementId) {
    if (!isReady(placementId)) {
        // A refused show leaves the ready flag alone and starts no load; the listener still gets a
        // finish after the error.
        worker_.post(0, [this, placementId] {
            tell([&](Listener& l) {
                l.onVideoAdsDidError("placement " + placementId + " is not ready");
                l.onVideoAdsDidFinish(placementId, ShowResult::Failed);
            });
        });
        return;
    }
    ready_ = false;
    worker_.post(0, [this, placementId] { tell([&](Listener& l) { l.onVideoAdsDidStart(placementId); }); });
    if (!engine_) {
        core::Log::warning(kTag, "no overlay to show the video in: no engine was given");
        ended(placementId, VideoOverlay::Outcome::Failed);
        return;
    }
    std::weak_ptr<SimulatedVideoAds*> self = self_;
    VideoOverlay::of(*engine_).show(kNetworkName, settings_.videoSeconds,
                                    [self, placementId](VideoOverlay::Outcome outcome) {
                                        if (auto alive = self.lock()) (*alive)->ended(placementId, outcome);
                                    });
}

void SimulatedVideoAds::ended(const std::string& placementId, VideoOverlay::Outcome outcome) {
    worker_.post(0, [this, placementId, outcome] {
        tell([&](Listener& l) {
            switch (outcome) {
            case VideoOverlay::Outcome::Finished: l.onVideoAdsDidFinish(placementId, ShowResult::Finished); break;
            case VideoOverlay::Outcome::Skipped: l.onVideoAdsDidFinish(placementId, ShowResult::Skipped); break;
            case VideoOverlay::Outcome::Failed:
                l.onVideoAdsDidError("the video could not be played");
                l.onVideoAdsDidFinish(placementId, ShowResult::Failed);
                break;
            }
        });
    });
    // Runs after a failure too, so each show that used up the video is followed by a new load.
    loadPlacement();
}

}  // namespace sdk
