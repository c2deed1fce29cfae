#pragma once

#include "platform/sdk/Analytics.h"

#include <string_view>

namespace sdk {

// Writes each event to the log as "event <name>" under the tag "ANALYTICS".
class LoggingAnalytics : public Analytics {
public:
    static constexpr std::string_view kTag = "ANALYTICS";

    // An empty name is dropped with a warning.
    void logEvent(std::string_view name) override;
};

}  // namespace sdk
