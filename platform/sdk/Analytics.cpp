/*
 * Falls back to a logger held by the engine when nothing is provided; each call looks again, so a
 * later provider takes over.
 */
#include "platform/sdk/Analytics.h"

#include "platform/core/Engine.h"
#include "platform/sdk/LoggingAnalytics.h"

namespace sdk {

Analytics::~Analytics() = default;

Analytics& Analytics::of(core::Engine& engine) {
    if (Analytics* provided = engine.service<Analytics>()) return *provided;
    return engine.fallback<LoggingAnalytics>();
}

}  // namespace sdk
