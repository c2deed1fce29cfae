/*
 * Logs the shared text in place of a share sheet, shortened by OpenableLink::printable when long.
 */
#include "platform/sdk/LoggingShare.h"

#include "platform/core/Log.h"
#include "platform/sdk/OpenableLink.h"

namespace sdk {

void LoggingShare::shareText(const std::string& text) {
    core::Log::info(kTag, "share \"" + OpenableLink::printable(text) + "\" (no share sheet here)");
}

}  // namespace sdk
