#pragma once

#include "platform/sdk/Analytics.h"
#include "platform/sdk/JsonlFile.h"
#include "platform/sdk/LoggingAnalytics.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string_view>

namespace sdk {

// Appends each event to events.jsonl in the data folder, one line per event:
//   {"time":"2026-03-01T09:30:05.250Z","name":"level_start"}
// and still writes the "event <name>" log line. A write failure is logged once and the
// events after it only reach the log. Any thread.
class FileAnalytics : public Analytics {
public:
    static constexpr std::string_view kFile = "events.jsonl";
    static constexpr std::uintmax_t kMaxBytes = 4u * 1024u * 1024u;
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // An empty folder writes no file. No clock means the system clock.
    explicit FileAnalytics(const std::filesystem::path& folder, Clock clock = {});

    // An empty name is dropped with a warning, as in LoggingAnalytics.
    void logEvent(std::string_view name) override;

    std::filesystem::path file() const { return file_.path(); }

private:
    LoggingAnalytics log_;
    Clock clock_;
    std::mutex mutex_;
    JsonlFile file_;
};

}  // namespace sdk
