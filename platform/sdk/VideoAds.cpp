#include "platform/sdk/VideoAds.h"

#include "platform/sdk/AdSimulation.h"
#include "platform/sdk/SimulatedVideoAds.h"

namespace sdk {

namespace {
VideoAds* currentAds = nullptr;
}

VideoAds::Listener::~Listener() = default;
VideoAds::~VideoAds() = default;

VideoAds& VideoAds::instance() {
    if (currentAds) return *currentAds;
    static SimulatedVideoAds fallback(AdSimulation::shipped());
    return fallback;
}

void VideoAds::setCurrent(VideoAds* ads) { currentAds = ads; }

}  // namespace sdk
