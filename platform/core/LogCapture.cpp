/*
 * Records log lines from construction to destruction through a sink on the shared log. The lines
 * have their own mutex, since other threads may log while a test reads them.
 */
#include "platform/core/LogCapture.h"

namespace core {

LogCapture::LogCapture(bool quiet) {
    // Only a capture that turned stderr off turns it back on, so a nested quiet one leaves it off.
    if (quiet && Log::stderrEnabled()) {
        restoreStderr_ = true;
        Log::setStderrEnabled(false);
    }
    sinkId_ = Log::addSink([this](LogLevel level, std::string_view tag, std::string_view message) {
        std::lock_guard lock(mutex_);
        // The views are copied into strings because the line must outlast the call.
        lines_.push_back(Line{level, std::string(tag), std::string(message)});
    });
}

LogCapture::~LogCapture() {
    // The sink goes first, as it writes to members about to be destroyed.
    Log::removeSink(sinkId_);
    if (restoreStderr_) Log::setStderrEnabled(true);
}

std::vector<LogCapture::Line> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

// Takes no lock here: countContaining locks the same non-recursive mutex.
bool LogCapture::contains(std::string_view substring) const { return countContaining(substring) > 0; }

bool LogCapture::contains(LogLevel level, std::string_view substring) const {
    std::lock_guard lock(mutex_);
    for (const Line& l : lines_)
        if (l.level == level && l.message.find(substring) != std::string::npos) return true;
    return false;
}

int LogCapture::count(LogLevel level) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const Line& l : lines_) n += l.level == level ? 1 : 0;
    return n;
}

int LogCapture::countContaining(std::string_view substring) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const Line& l : lines_) n += l.message.find(substring) != std::string::npos ? 1 : 0;
    return n;
}

void LogCapture::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace core
