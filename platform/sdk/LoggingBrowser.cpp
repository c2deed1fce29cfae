/*
 * Runs a link through OpenableLink's check and logs the outcome. A refused link is escaped first,
 * as it may hold control characters.
 */
#include "platform/sdk/LoggingBrowser.h"

#include "platform/core/Log.h"
#include "platform/sdk/OpenableLink.h"

namespace sdk {

bool LoggingBrowser::open(const std::string& url) {
    if (const std::string why = OpenableLink::refusal(url); !why.empty()) {
        core::Log::warning(kTag, "refused to open \"" + OpenableLink::printable(url) + "\": " + why);
        return false;
    }
    core::Log::info(kTag, "open " + url + " (no browser here)");
    return true;
}

}  // namespace sdk
