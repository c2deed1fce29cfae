#pragma once

#include "platform/core/ScriptGuard.h"

namespace sdk {

// Where non-fatal reports go: the errors the engine's guard caught in script calls.
class CrashReporter {
public:
    using Report = core::ScriptGuard::Report;

    virtual ~CrashReporter();
    // Any thread.
    virtual void recordNonFatal(const Report& report) = 0;
    // Writes whatever is held back; called at shutdown.
    virtual void flush() = 0;

    // Hands every report of the guard to `reporter` (not owned) until uninstalled; nullptr
    // unhooks. A reporter being destroyed unhooks itself if it is the installed one.
    static void install(CrashReporter* reporter);
    static CrashReporter* installed();
};

}  // namespace sdk
