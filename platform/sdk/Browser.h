#pragma once

#include <string>

namespace core {
class Engine;
}

namespace sdk {

// Opens a link in the system's browser (or mail program) and returns at once. Only links that
// OpenableLink accepts are opened; any other is refused with a warning naming it. Without a
// browser set, links go to the log and nothing is opened.
class Browser {
public:
    virtual ~Browser();
    // False, with a log line, when the link was refused or could not be handed over.
    virtual bool open(const std::string& url) = 0;

    // The one provided to the engine, or else the engine's own LoggingBrowser. Main thread
    // only.
    static Browser& of(core::Engine& engine);
};

}  // namespace sdk
