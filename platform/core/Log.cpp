/*
 * Sends each line to stderr and the sinks through one state shared by the whole process. A single
 * mutex guards it and is held for the full write, so lines from different threads do not mix and
 * every sink gets them in the same order.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace core {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    // Ids only count up, so a removed sink's id does not come to mean a later one.
    int nextId = 1;
    bool toStderr = true;
};

LogState& state() {
    // Built on first use, so logging already works during the start-up of other static objects.
    static LogState s;
    return s;
}

}  // namespace

std::string_view logLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "info";
}

std::string Log::format(LogLevel level, std::string_view tag, std::string_view message) {
    std::string line;
    // The 16 covers the punctuation (5 characters) and the longest level name, "warning" (7).
    line.reserve(message.size() + tag.size() + 16);
    line += '[';
    line += logLevelName(level);
    line += "] ";
    line += tag;
    line += ": ";
    line += message;
    return line;
}

void Log::write(LogLevel level, std::string_view tag, std::string_view message) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.toStderr) {
        const std::string line = format(level, tag, message);
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    // Sinks run in the order they were added.
    for (auto& [id, sink] : s.sinks) sink(level, tag, message);
}

void Log::info(std::string_view tag, std::string_view message) { write(LogLevel::Info, tag, message); }
void Log::warning(std::string_view tag, std::string_view message) { write(LogLevel::Warning, tag, message); }
void Log::error(std::string_view tag, std::string_view message) { write(LogLevel::Error, tag, message); }

int Log::addSink(Sink sink) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    const int id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::removeSink(int id) {
    LogState& s = state();
    // Waits for a write in progress, so once this returns the sink is no longer running.
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](const auto& entry) { return entry.first == id; });
}

void Log::setStderrEnabled(bool enabled) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.toStderr = enabled;
}

bool Log::stderrEnabled() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    return s.toStderr;
}

}  // namespace core
