/*
 * Logs a toast's message, escaped and shortened by OpenableLink::printable to stay on one line.
 */
#include "platform/sdk/LoggingToast.h"

#include "platform/core/Log.h"
#include "platform/sdk/OpenableLink.h"

namespace sdk {

void LoggingToast::show(const std::string& message) {
    core::Log::info(kTag, "toast \"" + OpenableLink::printable(message) + "\"");
}

}  // namespace sdk
