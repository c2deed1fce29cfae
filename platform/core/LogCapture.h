#pragma once

#include "platform/core/Log.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// Collects log lines while it lives; tests assert on what was logged.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string tag;
        std::string message;
    };

    // quiet: also silences stderr while the capture lives.
    explicit LogCapture(bool quiet = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> lines() const;
    bool contains(std::string_view substring) const;
    bool contains(LogLevel level, std::string_view substring) const;
    int count(LogLevel level) const;
    int countContaining(std::string_view substring) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
    int sinkId_ = 0;
    bool restoreStderr_ = false;
};

}  // namespace core
