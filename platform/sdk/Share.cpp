/*
 * Looks for a provided share first on each call, and only then turns to the engine's LoggingShare.
 */
#include "platform/sdk/Share.h"

#include "platform/core/Engine.h"
#include "platform/sdk/LoggingShare.h"

namespace sdk {

Share::~Share() = default;

Share& Share::of(core::Engine& engine) {
    if (Share* provided = engine.service<Share>()) return *provided;
    return engine.fallback<LoggingShare>();
}

}  // namespace sdk
