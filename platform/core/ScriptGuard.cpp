/*
 * Turns a caught exception into a Report, logs it, then passes it to the crash handler if one is
 * set. The handler is shared by the whole process, so a mutex guards it.
 */
#include "platform/core/ScriptGuard.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Script.h"

#include <mutex>

namespace core {
namespace {

std::mutex g_handlerMutex;
ScriptGuard::CrashHandler g_handler;

// An exception_ptr cannot be read directly, so it is rethrown to reach what(). A null pointer or a
// type outside std::exception gives a fixed text.
std::string describe(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
    return "unknown exception";
}

}  // namespace

void ScriptGuard::setCrashHandler(CrashHandler handler) {
    std::lock_guard lock(g_handlerMutex);
    g_handler = std::move(handler);
}

void ScriptGuard::report(const Script& script, std::string_view call, std::exception_ptr error) {
    report(script.gameObject().name(), script.className(), call, error);
}

void ScriptGuard::report(std::string_view objectName, std::string_view className, std::string_view call,
                         std::exception_ptr error) {
    Report r{std::string(objectName), std::string(className), std::string(call), describe(error)};
    // Calls with an empty class name, such as main-thread jobs, are logged under CORE.
    Log::error(r.className.empty() ? std::string_view("CORE") : std::string_view(r.className),
               "exception in " + r.call + " of " + r.className + " on '" + r.objectName + "': " + r.message);
    CrashHandler handler;
    {
        std::lock_guard lock(g_handlerMutex);
        // Copied so that the handler runs without the lock and can itself call setCrashHandler.
        handler = g_handler;
    }
    if (handler) {
        // Without this catch, a throwing handler would escape through run to its caller.
        try {
            handler(r);
        } catch (...) {
            Log::error("CORE", "the crash reporter failed while reporting an exception");
        }
    }
}

}  // namespace core
