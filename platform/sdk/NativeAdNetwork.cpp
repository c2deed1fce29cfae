/*
 * Asks the engine for a provided network first; the simulated one and its shipped settings are
 * only touched when there is none.
 */
#include "platform/sdk/NativeAdNetwork.h"

#include "platform/core/Engine.h"
#include "platform/sdk/NativeAdSimulation.h"
#include "platform/sdk/SimulatedNativeAdNetwork.h"

namespace sdk {

NativeAdNetwork::~NativeAdNetwork() = default;

NativeAdNetwork& NativeAdNetwork::of(core::Engine& engine) {
    if (NativeAdNetwork* provided = engine.service<NativeAdNetwork>()) return *provided;
    return engine.fallback<SimulatedNativeAdNetwork>(NativeAdSimulation::shipped());
}

}  // namespace sdk
