#pragma once

#include "platform/core/Bindings.h"
#include "platform/core/ScriptOf.h"
#include "platform/sdk/PushNotifications.h"

#include <string>
#include <string_view>

// The start-up scene's script: starts the online services once per process (the two ad
// networks, push notifications, analytics and crash reports), and keeps raising a test error
// so that crash reporting can be seen working.
class adInitialize : public core::ScriptOf<adInitialize> {
public:
    static constexpr std::string_view kClassName = "adInitialize";
    static void bind(core::Bindings& b) {
        b.add("LoadScene", &adInitialize::LoadScene);
        b.add("Share", &adInitialize::Share);
    }

    static constexpr int kQuietFrames = 60;
    static constexpr std::string_view kTestError = "test exception please ignore";
    static constexpr std::string_view kShareTitle = "TestShare";
    static constexpr std::string_view kShareText = "This Is A Test Share";

    // Deployment settings, set by the scene.
    std::string rewardedVideoUnit;
    std::string NativeAdvance;
    std::string adsAppId;
    std::string videoAdsGameId;
    std::string pushAppId;
    int updatesBeforeException = 0;

    // The services have not been started yet in this process.
    static inline bool initializeOnce = true;

    void LoadScene();
    void Share();
    static void HandleNotificationOpened(const sdk::PushNotifications::OpenedResult& result);

protected:
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

private:
    void startServices();
    void throwExceptionEvery60Updates();
};
