#pragma once

#include <string>

namespace sdk {

// A short message over the game that goes away by itself. Without one set, toasts go to the
// log.
class Toast {
public:
    virtual ~Toast();
    virtual void show(const std::string& message) = 0;

    // The one set last, or else a process-wide LoggingToast.
    static Toast& current();
    // Not owned; nullptr goes back to the logging one. Main thread only.
    static void setCurrent(Toast* toast);
};

}  // namespace sdk
