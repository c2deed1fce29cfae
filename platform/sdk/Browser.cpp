#include "platform/sdk/Browser.h"

#include "platform/sdk/LoggingBrowser.h"

namespace sdk {

namespace {
Browser* currentBrowser = nullptr;
}  // namespace

Browser::~Browser() {
    if (currentBrowser == this) currentBrowser = nullptr;
}

Browser& Browser::current() {
    static LoggingBrowser fallback;
    return currentBrowser ? *currentBrowser : fallback;
}

void Browser::setCurrent(Browser* browser) { currentBrowser = browser; }

}  // namespace sdk
