#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace core {

class Script;

// Every call into a script runs inside this guard. An exception ends that call only: it is
// logged as an error naming the object, the script and the call, handed to the crash
// reporter, and the next frame runs normally.
class ScriptGuard {
public:
    struct Report {
        std::string objectName;
        std::string className;
        std::string call;
        std::string message;
    };
    using CrashHandler = std::function<void(const Report&)>;

    // The crash reporter; process-wide. Empty clears it.
    static void setCrashHandler(CrashHandler handler);

    template <class F>
    static bool run(const Script& script, std::string_view call, F&& fn) {
        try {
            fn();
            return true;
        } catch (...) {
            report(script, call, std::current_exception());
            return false;
        }
    }

    // For calls that have no script (main-thread jobs, scene builders).
    template <class F>
    static bool run(std::string_view objectName, std::string_view className, std::string_view call, F&& fn) {
        try {
            fn();
            return true;
        } catch (...) {
            report(objectName, className, call, std::current_exception());
            return false;
        }
    }

    static void report(const Script& script, std::string_view call, std::exception_ptr error);
    static void report(std::string_view objectName, std::string_view className, std::string_view call,
                       std::exception_ptr error);
};

}  // namespace core
