#include "platform/sdk/DesktopServices.h"

#include "platform/core/Engine.h"

namespace sdk {

DesktopServices::DesktopServices(core::Engine& engine) : engine_(engine), share_(&engine), toast_(&engine), browser_() {
    engine_.provide<Share>(share_);
    engine_.provide<Toast>(toast_);
    engine_.provide<Browser>(browser_);
}

// Each is withdrawn only if it is still the engine's, so a service provided by someone else
// since is left alone; the engine's logging defaults answer after.
DesktopServices::~DesktopServices() {
    engine_.withdraw<Toast>(toast_);
    engine_.withdraw<Browser>(browser_);
    engine_.withdraw<Share>(share_);
    engine_.removeSystem(*this);  // in case a test added it and forgot
}

void DesktopServices::lateStep(core::Engine& /*engine*/) {
    if (browser_.running() > 0) browser_.reapFinished();
}

}  // namespace sdk
