#include "platform/sdk/NativeAdNetwork.h"

#include "platform/sdk/NativeAdSimulation.h"
#include "platform/sdk/SimulatedNativeAdNetwork.h"

namespace sdk {

namespace {
NativeAdNetwork* currentNetwork = nullptr;
}

NativeAdNetwork::~NativeAdNetwork() {
    if (currentNetwork == this) currentNetwork = nullptr;
}

NativeAdNetwork& NativeAdNetwork::current() {
    if (currentNetwork) return *currentNetwork;
    static SimulatedNativeAdNetwork fallback(NativeAdSimulation::shipped());
    return fallback;
}

void NativeAdNetwork::setCurrent(NativeAdNetwork* network) { currentNetwork = network; }

}  // namespace sdk
