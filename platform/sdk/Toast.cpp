/*
 * Looks the service up on each call, so a toast provided later takes over from the logging
 * fallback.
 */
#include "platform/sdk/Toast.h"

#include "platform/core/Engine.h"
#include "platform/sdk/LoggingToast.h"

namespace sdk {

Toast::~Toast() = default;

Toast& Toast::of(core::Engine& engine) {
    if (Toast* provided = engine.service<Toast>()) return *provided;
    return engine.fallback<LoggingToast>();
}

}  // namespace sdk
