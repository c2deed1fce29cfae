/*
 * Shows a shared text in the engine's SharePanel and supplies the SDL clipboard function.
 * shareText() and systemClipboard() are defined per platform and come back to showPanel() and
 * sdlClipboard() where those fit.
 */
#include "platform/sdk/PanelShare.h"

#include "platform/core/Log.h"
#include "platform/sdk/OpenableLink.h"

#include <SDL2/SDL.h>

namespace sdk {

PanelShare::PanelShare(core::Engine* engine) : engine_(engine) {}

void PanelShare::showPanel(const std::string& text) {
    if (!engine_) {
        core::Log::warning(kTag, "no panel to share \"" + OpenableLink::printable(text) + "\" in: no engine was given");
        return;
    }
    // The panel gets its own copy of the clipboard function, so a later setClipboard() counts from
    // the next share on.
    SharePanel::of(*engine_).show(text, clipboard_);
    core::Log::info(kTag, "share \"" + OpenableLink::printable(text) + "\"");
}

bool PanelShare::sdlClipboard(const std::string& text, std::string* why) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        if (why) *why = "the clipboard needs a window, and this run has none";
        return false;
    }
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        if (why) *why = SDL_GetError();
        return false;
    }
    return true;
}

}  // namespace sdk
