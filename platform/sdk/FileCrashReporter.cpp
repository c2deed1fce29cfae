/*
 * Groups reports by their four texts and keeps, per kind, the total seen and the total last
 * written. A new kind goes to the file at once; a repeat only raises the count until a summary is
 * due. There is no timer: a summary is triggered by a repeat arriving after the interval, or by
 * flush(). One mutex covers the counts, the summary time and the file.
 */
#include "platform/sdk/FileCrashReporter.h"

#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

#include <string>

namespace sdk {

FileCrashReporter::FileCrashReporter(const std::filesystem::path& folder) : FileCrashReporter(folder, Options{}) {}

// file_ takes its size cap from options_, so options_ has to stay declared before it.
FileCrashReporter::FileCrashReporter(const std::filesystem::path& folder, Options options)
    : options_(std::move(options)),
      file_(folder.empty() ? std::filesystem::path() : folder / kFile, options_.maxBytes, std::string(kTag)) {
    // Has to precede the first clock call below, since calling an empty std::function throws.
    if (!options_.clock) options_.clock = [] { return std::chrono::system_clock::now(); };
    lastSummary_ = options_.clock();
}

FileCrashReporter::~FileCrashReporter() {
    // Unhook before the last write so that no new report lands on a reporter going away.
    if (installed() == this) install(nullptr);
    flush();
}

FileCrashReporter::Key FileCrashReporter::keyOf(const Report& r) {
    // The order must match the unpacking in writeLine(); all four are strings, so a swap would
    // compile and mislabel the fields.
    return {r.objectName, r.className, r.call, r.message};
}

void FileCrashReporter::recordNonFatal(const Report& report) {
    std::lock_guard lock(mutex_);
    const Key key = keyOf(report);
    auto it = kinds_.find(key);
    if (it == kinds_.end()) {
        // Limits memory as well as file size; kinds already in the map go on being counted.
        if (kinds_.size() >= options_.maxKinds) {
            if (!tooManyLogged_) {
                tooManyLogged_ = true;
                core::Log::warning(kTag, "too many kinds of report; new kinds are no longer recorded");
            }
            return;
        }
        it = kinds_.emplace(key, Kind{}).first;
        it->second.count = 1;
        // Marks the first report as already shown, so a kind that never repeats gets no repeat
        // line.
        it->second.written = 1;
        writeLine(key, "report", 1);
        return;
    }
    ++it->second.count;
    // With a 60 s interval and a reporter made at 0 s, reports of one kind at 0, 10, 20 and 61 s
    // give a report line at 0 and one repeat line with count 4 at 61.
    if (options_.clock() - lastSummary_ >= options_.summaryInterval) writeRepeats();
}

void FileCrashReporter::flush() {
    std::lock_guard lock(mutex_);
    writeRepeats();
}

long long FileCrashReporter::count(const Report& report) const {
    std::lock_guard lock(mutex_);
    const auto it = kinds_.find(keyOf(report));
    return it == kinds_.end() ? 0 : it->second.count;
}

// Expects the caller to hold mutex_, which is not recursive. The interval restarts even when no
// kind has anything new to write.
void FileCrashReporter::writeRepeats() {
    lastSummary_ = options_.clock();
    for (auto& [key, kind] : kinds_) {
        if (kind.count == kind.written) continue;
        // The line carries the running total, not the increase, so counts in successive lines must
        // not be added up.
        kind.written = kind.count;
        writeLine(key, "repeat", kind.count);
    }
}

void FileCrashReporter::writeLine(const Key& key, std::string_view kind, long long count) {
    const auto& [object, script, call, message] = key;
    const nlohmann::json line = {{"time", JsonlFile::utcTime(options_.clock())},
                                 {"kind", std::string(kind)},
                                 {"object", object},
                                 {"script", script},
                                 {"call", call},
                                 {"message", message},
                                 {"count", count}};
    // Messages may hold invalid UTF-8; replacing it keeps dump() from throwing while an error is
    // being reported.
    file_.append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace sdk
