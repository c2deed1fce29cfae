/*
 * Keeps one process-wide reporter and forwards the guard's reports to it; g_installed records
 * whose hook is in place, so that a reporter going away does not unhook its successor.
 */
#include "platform/sdk/CrashReporter.h"

#include <atomic>

namespace sdk {

namespace {
std::atomic<CrashReporter*> g_installed{nullptr};
}  // namespace

CrashReporter::~CrashReporter() {
    CrashReporter* self = this;
    // Clears the slot only if it still holds this reporter; a failed exchange merely overwrites
    // the local self.
    if (g_installed.compare_exchange_strong(self, nullptr)) core::ScriptGuard::setCrashHandler({});
}

void CrashReporter::install(CrashReporter* reporter) {
    g_installed.store(reporter);
    if (!reporter) {
        core::ScriptGuard::setCrashHandler({});
        return;
    }
    core::ScriptGuard::setCrashHandler([reporter](const Report& r) { reporter->recordNonFatal(r); });
}

CrashReporter* CrashReporter::installed() { return g_installed.load(); }

}  // namespace sdk
