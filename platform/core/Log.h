#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace core {

enum class LogLevel { Info, Warning, Error };

std::string_view logLevelName(LogLevel level);

// The console log. Every line has a level and the subsystem that wrote it ("CORE", "AUDIO",
// "STORAGE", or the script's class). Lines go to stderr and to every added sink.
// Safe to call from any thread; sinks run under the log's lock and must not log themselves.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view tag, std::string_view message)>;

    static void info(std::string_view tag, std::string_view message);
    static void warning(std::string_view tag, std::string_view message);
    static void error(std::string_view tag, std::string_view message);
    static void write(LogLevel level, std::string_view tag, std::string_view message);

    // Returns an id for removeSink.
    static int addSink(Sink sink);
    static void removeSink(int id);

    // Tests turn stderr off so that expected errors do not flood the output.
    static void setStderrEnabled(bool enabled);
    static bool stderrEnabled();

    // "[warning] AUDIO: no device, using the null device"
    static std::string format(LogLevel level, std::string_view tag, std::string_view message);
};

}  // namespace core
