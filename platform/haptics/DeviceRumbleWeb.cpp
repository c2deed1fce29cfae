#include "platform/haptics/DeviceRumble.h"

#include <emscripten/emscripten.h>

namespace {

// Phones without a motor, and browsers without the call, do nothing.
EM_JS(void, kestrova_vibrate, (int milliseconds), {
    if (typeof navigator == 'object' && navigator.vibrate) navigator.vibrate(milliseconds);
});

}  // namespace

namespace haptics {

DeviceRumble::DeviceRumble() { ready_ = true; }

DeviceRumble::~DeviceRumble() = default;

void DeviceRumble::play(float strength, int milliseconds) {
    // The motor has one strength: a weak pulse is a shorter one.
    if (!ready_ || strength <= 0.0f || milliseconds <= 0) return;
    const int length = static_cast<int>(static_cast<float>(milliseconds) * (0.5f + 0.5f * strength));
    kestrova_vibrate(length > 0 ? length : 1);
}

}  // namespace haptics
