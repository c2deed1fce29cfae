/*
 * Turns an analytics event into a single log line, or a warning when there is no name to write.
 */
#include "platform/sdk/LoggingAnalytics.h"

#include "platform/core/Log.h"

#include <string>

namespace sdk {

void LoggingAnalytics::logEvent(std::string_view name) {
    if (name.empty()) {
        core::Log::warning(kTag, "an event without a name was dropped");
        return;
    }
    core::Log::info(kTag, "event " + std::string(name));
}

}  // namespace sdk
