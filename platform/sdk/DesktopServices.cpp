#include "platform/sdk/DesktopServices.h"

#include "platform/core/Engine.h"

namespace sdk {

DesktopServices::DesktopServices(core::Engine& engine)
    : engine_(engine), share_(&engine), toast_(&engine), browser_() {
    engine_.provide<Share>(share_);
    Toast::setCurrent(&toast_);
    engine_.provide<Browser>(browser_);
    engine_.addSystem(*this);
}

// The toast's own destructor puts the logging default back (it clears current() when it is the
// one in use); the share sheet and the browser are withdrawn only if they are still the
// engine's. Either way a service set by someone else since is left alone.
DesktopServices::~DesktopServices() {
    engine_.withdraw<Browser>(browser_);
    engine_.withdraw<Share>(share_);
    engine_.removeSystem(*this);
}

void DesktopServices::lateStep(core::Engine& /*engine*/) {
    if (browser_.running() > 0) browser_.reapFinished();
}

}  // namespace sdk
