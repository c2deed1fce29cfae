#pragma once

#include "platform/sdk/Analytics.h"

#include <string>
#include <string_view>
#include <vector>

// Keeps the events the game reports, in order.
class RecordingAnalytics : public sdk::Analytics {
public:
    std::vector<std::string> events;
    void logEvent(std::string_view name) override { events.emplace_back(name); }
};
