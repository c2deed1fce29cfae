/*
 * Picks the push service for an engine, a provided one before the simulated one, and finishes the
 * start-up chain by passing the collected options to initialize().
 */
#include "platform/sdk/PushNotifications.h"

#include "platform/core/Engine.h"
#include "platform/sdk/SimulatedPushNotifications.h"

namespace sdk {

PushNotifications::~PushNotifications() = default;

// The handler is moved out, so a builder serves for one endInit().
void PushNotifications::Builder::endInit() { service_.initialize(appId_, std::move(opened_)); }

PushNotifications& PushNotifications::of(core::Engine& engine) {
    if (PushNotifications* provided = engine.service<PushNotifications>()) return *provided;
    return engine.fallback<SimulatedPushNotifications>();
}

}  // namespace sdk
