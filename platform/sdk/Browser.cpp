/*
 * Picks the browser at each call: the provided one, or else a logging one the engine keeps, so
 * callers need no null check.
 */
#include "platform/sdk/Browser.h"

#include "platform/core/Engine.h"
#include "platform/sdk/LoggingBrowser.h"

namespace sdk {

Browser::~Browser() = default;

Browser& Browser::of(core::Engine& engine) {
    if (Browser* provided = engine.service<Browser>()) return *provided;
    return engine.fallback<LoggingBrowser>();
}

}  // namespace sdk
