#pragma once

#include <string_view>

namespace core {
class Engine;
}

namespace sdk {

// Where the game reports what the player did: bare event names, no parameters. The transport
// behind it is the platform's; without one provided, events go to the log.
class Analytics {
public:
    virtual ~Analytics();
    virtual void logEvent(std::string_view name) = 0;

    // The one provided to the engine, or else the engine's own LoggingAnalytics. Main thread only.
    static Analytics& of(core::Engine& engine);
};

}  // namespace sdk
