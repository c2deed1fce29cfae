#include "services/adInitialize.h"

#include "game/SocialNetworks.h"
#include "platform/core/Engine.h"
#include "platform/core/GameTime.h"
#include "platform/core/Log.h"
#include "platform/sdk/AnalyticsApp.h"
#include "services/AdsManager.h"
#include "services/Native.h"
#include "services/VideoAds.h"

#include <stdexcept>

void adInitialize::onCreate() {
    engine().time().setTimeScale(1.0);
    if (!initializeOnce) return;
    initializeOnce = false;
    startServices();
}

// The order matters: the ad networks are up and the native unit known before the menu starts.
void adInitialize::startServices() {
    AdsManager* ads = AdsManager::Instance(engine());
    if (ads) ads->initializeAdsSdk(adsAppId);
    if (VideoAds* video = VideoAds::Instance(engine())) video->InitializeVideoAds(videoAdsGameId);
    if (ads) ads->RequestRewardBasedVideo(rewardedVideoUnit);
    Native::idNative = NativeAdvance;
    sdk::PushNotifications::of(engine())
        .startInit(pushAppId)
        .handleNotificationOpened(&adInitialize::HandleNotificationOpened)
        .endInit();
}

void adInitialize::onStart() {
    // The check completes on the main thread; the step touches only the service and the log.
    core::Engine& running = engine();
    sdk::AnalyticsApp::checkAndFixDependenciesAsync(running, [&running](sdk::DependencyStatus status) {
        if (status == sdk::DependencyStatus::Available) {
            sdk::AnalyticsApp::defaultInstance(running);
        } else {
            core::Log::error(kClassName, "Could not resolve all analytics dependencies: " +
                                             std::string(sdk::dependencyStatusName(status)));
        }
    });
    updatesBeforeException = 0;
}

void adInitialize::onUpdate() { throwExceptionEvery60Updates(); }

void adInitialize::throwExceptionEvery60Updates() {
    if (updatesBeforeException <= 0) {
        updatesBeforeException = kQuietFrames;
        // The error guard logs it, the crash reporter records it, and the next frame runs.
        throw std::runtime_error(std::string(kTestError));
    }
    --updatesBeforeException;
}

void adInitialize::LoadScene() { engine().scenes().load(engine().scenes().activeIndex() + 1); }

void adInitialize::Share() { SocialNetworks::ShareURL(engine(), std::string(kShareTitle), std::string(kShareText)); }

void adInitialize::HandleNotificationOpened(const sdk::PushNotifications::OpenedResult& /*result*/) {}
