#pragma once

#include "platform/sdk/Browser.h"

#include <string_view>

namespace sdk {

// Opens nothing: an accepted link is written to the log as "open <link>" and counts as opened;
// a refused one is a warning, as with the real browser.
class LoggingBrowser : public Browser {
public:
    static constexpr std::string_view kTag = "BROWSER";

    bool open(const std::string& url) override;
};

}  // namespace sdk
