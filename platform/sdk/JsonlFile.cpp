/*
 * Appends lines to a file while keeping a running byte count against the cap. The file's size is
 * measured on the first append that gets that far, and afterwards only successful writes add to
 * it. The file is opened and closed again within each write.
 */
#include "platform/sdk/JsonlFile.h"

#include "platform/core/Log.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <system_error>

namespace sdk {

JsonlFile::JsonlFile(std::filesystem::path path, std::uintmax_t maxBytes, std::string tag)
    : path_(std::move(path)), maxBytes_(maxBytes), tag_(std::move(tag)) {}

JsonlFile::Result JsonlFile::append(std::string_view line) {
    if (path_.empty()) return Result::NoFile;
    if (full_) return Result::Full;
    std::error_code ec;
    if (!sized_) {
        // Earlier runs count against the cap too: the file is only ever appended to.
        const auto existing = std::filesystem::file_size(path_, ec);
        // A file that does not exist yet reports an error here and counts as 0 bytes.
        size_ = ec ? 0 : existing;
        sized_ = true;
    }
    // One more for the newline. With a cap of 10 and 4 bytes present, a line of 5 just fits; a
    // line of 6 closes the file for good.
    const std::uintmax_t bytes = line.size() + 1;
    if (size_ + bytes > maxBytes_) {
        full_ = true;
        core::Log::warning(tag_, path_.filename().string() + " reached its cap of " + std::to_string(maxBytes_) +
                                     " bytes; nothing more is written to it");
        return Result::Full;
    }
    // The error is not looked at: without the folder, the open below fails and is reported there.
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    std::ofstream out(path_, std::ios::binary | std::ios::app);
    if (out) {
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
        out.put('\n');
        out.flush();
    }
    // Tested after the flush so that errors from buffered writes show. Unlike the cap, a failure
    // lets the next append try again.
    if (!out) {
        if (!failureLogged_) {
            failureLogged_ = true;
            core::Log::warning(tag_, "could not write to " + path_.string() + "; its lines are dropped");
        }
        return Result::Failed;
    }
    size_ += bytes;
    return Result::Written;
}

std::string JsonlFile::utcTime(std::chrono::system_clock::time_point t) {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count();
    std::time_t secs = static_cast<std::time_t>(ms / 1000);
    long millis = static_cast<long>(ms % 1000);
    // Division rounds toward zero, so times before 1970 leave a negative rest: -250 ms becomes
    // second -1 and 750 ms.
    if (millis < 0) {
        millis += 1000;
        secs -= 1;
    }
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03ldZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
    return buf;
}

}  // namespace sdk
