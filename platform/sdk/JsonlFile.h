#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace sdk {

// An append-only file of one JSON object a line, with a size cap. A failed write and the
// cap are each logged once for the life of the object; nothing here throws. Not thread-safe:
// the owner locks.
class JsonlFile {
public:
    enum class Result { Written, Full, Failed, NoFile };

    // An empty path means there is nowhere to write: every append answers NoFile quietly.
    JsonlFile(std::filesystem::path path, std::uintmax_t maxBytes, std::string tag);

    // `line` is one serialised JSON object without the newline. A line that would take the
    // file past the cap is not written, nor is any after it.
    Result append(std::string_view line);

    const std::filesystem::path& path() const { return path_; }
    bool full() const { return full_; }

    // "2026-03-01T09:30:05.250Z"
    static std::string utcTime(std::chrono::system_clock::time_point t);

private:
    std::filesystem::path path_;
    std::uintmax_t maxBytes_;
    std::string tag_;
    std::uintmax_t size_ = 0;
    bool sized_ = false;
    bool full_ = false;
    bool failureLogged_ = false;
};

}  // namespace sdk
