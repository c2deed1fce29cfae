/*
 * On the desktop a share goes straight to the panel, and copying to SDL's clipboard.
 */
#include "platform/sdk/PanelShare.h"

namespace sdk {

void PanelShare::shareText(const std::string& text) { showPanel(text); }

bool PanelShare::systemClipboard(const std::string& text, std::string* why) { return sdlClipboard(text, why); }

}  // namespace sdk
