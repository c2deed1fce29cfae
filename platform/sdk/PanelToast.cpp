/*
 * Writes each toast to the log first and then, if an engine is set, draws it through that engine's
 * ToastView.
 */
#include "platform/sdk/PanelToast.h"

#include "platform/core/Log.h"
#include "platform/sdk/OpenableLink.h"
#include "platform/sdk/ToastView.h"

namespace sdk {

PanelToast::PanelToast(core::Engine* engine) : engine_(engine) {}

void PanelToast::show(const std::string& message) {
    core::Log::info(kTag, "toast \"" + OpenableLink::printable(message) + "\"");
    if (engine_) ToastView::of(*engine_).show(message, kSeconds);
}

}  // namespace sdk
