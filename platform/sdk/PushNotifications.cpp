#include "platform/sdk/PushNotifications.h"

#include "platform/sdk/SimulatedPushNotifications.h"

namespace sdk {

namespace {
PushNotifications* currentService = nullptr;
}

PushNotifications::~PushNotifications() = default;

void PushNotifications::Builder::endInit() { current().initialize(appId_, std::move(opened_)); }

PushNotifications& PushNotifications::current() {
    if (currentService) return *currentService;
    static SimulatedPushNotifications fallback;
    return fallback;
}

void PushNotifications::setCurrent(PushNotifications* service) { currentService = service; }

}  // namespace sdk
