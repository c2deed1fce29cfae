#pragma once

#include <string_view>

namespace sdk {

// Where the game reports what the player did: bare event names, no parameters. The transport
// behind it is the platform's; without one set, events go to the log.
class Analytics {
public:
    virtual ~Analytics();
    virtual void logEvent(std::string_view name) = 0;

    // The service in use: the one set last, or else a process-wide LoggingAnalytics.
    static Analytics& current();
    // Not owned; nullptr goes back to the logging service. Main thread only.
    static void setCurrent(Analytics* analytics);
};

}  // namespace sdk
