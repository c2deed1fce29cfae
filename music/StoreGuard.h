#pragma once

#include <string>

namespace core {
class Engine;
}

// Changes to the playlist are refused while the preferences store cannot be written: a change
// that cannot be stored would leave the list and the data folder disagreeing after a restart.
class StoreGuard {
public:
    // True (with a warning and a toast on the engine that say why) when `what` must not
    // happen now.
    static bool refuses(core::Engine& engine, const std::string& what);
};
