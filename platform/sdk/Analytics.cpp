#include "platform/sdk/Analytics.h"

#include "platform/sdk/LoggingAnalytics.h"

namespace sdk {

namespace {
Analytics* currentService = nullptr;
}  // namespace

Analytics::~Analytics() {
    if (currentService == this) currentService = nullptr;
}

Analytics& Analytics::current() {
    static LoggingAnalytics fallback;
    return currentService ? *currentService : fallback;
}

void Analytics::setCurrent(Analytics* analytics) { currentService = analytics; }

}  // namespace sdk
