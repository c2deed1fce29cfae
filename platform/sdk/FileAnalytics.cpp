/*
 * Sends each event to the log first and then, unless its name is empty, to the file as one JSON
 * line.
 */
#include "platform/sdk/FileAnalytics.h"

#include <nlohmann/json.hpp>

#include <string>

namespace sdk {

FileAnalytics::FileAnalytics(const std::filesystem::path& folder, Clock clock)
    : clock_(clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); })),
      file_(folder.empty() ? std::filesystem::path() : folder / kFile, kMaxBytes, std::string(LoggingAnalytics::kTag)) {
}

void FileAnalytics::logEvent(std::string_view name) {
    log_.logEvent(name);
    if (name.empty()) return;
    const nlohmann::json line = {{"time", JsonlFile::utcTime(clock_())}, {"name", std::string(name)}};
    // Guards only the append; the time is taken earlier, so lines from two threads may land
    // slightly out of time order.
    std::lock_guard lock(mutex_);
    // With the replace handler, invalid UTF-8 in a name becomes a replacement character instead of
    // making dump() throw.
    file_.append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace sdk
