#pragma once

#include <string>

namespace core {
class Engine;
}

namespace sdk {

// A short message over the game that goes away by itself. Without one set, toasts go to the
// log.
class Toast {
public:
    virtual ~Toast();
    virtual void show(const std::string& message) = 0;

    // The one provided to the engine, or else the engine's own LoggingToast. Main thread only.
    static Toast& of(core::Engine& engine);
};

}  // namespace sdk
