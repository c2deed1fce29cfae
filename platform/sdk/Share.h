#pragma once

#include <string>

namespace sdk {

// The platform's share sheet: hands one text (a title, a line feed, a link) to whatever the
// player shares with. Without one set, shares go to the log.
class Share {
public:
    virtual ~Share();
    virtual void shareText(const std::string& text) = 0;

    // The one set last, or else a process-wide LoggingShare.
    static Share& current();
    // Not owned; nullptr goes back to the logging one. Main thread only.
    static void setCurrent(Share* share);
};

}  // namespace sdk
