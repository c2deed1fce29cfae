#include "platform/sdk/DesktopBrowser.h"

#include "platform/core/Log.h"
#include "platform/sdk/OpenableLink.h"

#include <emscripten.h>

#include <utility>

// In the browser a link opens in a new tab of the page's own browser; there is no opener
// program to start or wait for.
EM_JS(int, kestrova_open_tab, (const char* url), { return window.open(UTF8ToString(url), '_blank') ? 1 : 0; });

namespace sdk {

DesktopBrowser::DesktopBrowser(std::string opener) : opener_(std::move(opener)) {}

DesktopBrowser::~DesktopBrowser() = default;

bool DesktopBrowser::open(const std::string& url) {
    if (const std::string why = OpenableLink::refusal(url); !why.empty()) {
        core::Log::warning(kTag, "refused to open \"" + OpenableLink::printable(url) + "\": " + why);
        return false;
    }
    if (!kestrova_open_tab(url.c_str())) {
        core::Log::warning(kTag, "the browser blocked the new tab for " + url);
        return false;
    }
    core::Log::info(kTag, "opening " + url);
    return true;
}

std::size_t DesktopBrowser::reapFinished() { return 0; }

void DesktopBrowser::waitForOpeners() {}

}  // namespace sdk
