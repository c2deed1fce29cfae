#pragma once

#include <string>

namespace core {
class Engine;
}

namespace sdk {

// The platform's share sheet: hands one text (a title, a line feed, a link) to whatever the
// player shares with. Without one set, shares go to the log.
class Share {
public:
    virtual ~Share();
    virtual void shareText(const std::string& text) = 0;

    // The one provided to the engine, or else the engine's own LoggingShare. Main thread only.
    static Share& of(core::Engine& engine);
};

}  // namespace sdk
