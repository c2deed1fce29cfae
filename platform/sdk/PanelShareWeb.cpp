#include "platform/sdk/PanelShare.h"

#include "platform/core/Log.h"
#include "platform/sdk/OpenableLink.h"

#include <emscripten.h>

// The page's script as written: the formatter would split its arrows and comparisons.
// clang-format off
// The page's share sheet, where the browser has one and lets this moment use it (it needs a
// fresh tap or click): 1 when asked. A refusal other than the player closing the sheet comes
// back through kestrova_share_declined, with its name in Module.kestrovaShareError.
EM_JS(int, kestrova_share_sheet, (const char* text, int ask), {
    const data = {text : UTF8ToString(text)};
    if (typeof navigator.share !== 'function') return 0;
    if (navigator.canShare && !navigator.canShare(data)) return 0;
    if (navigator.userActivation && !navigator.userActivation.isActive) return 0;
    navigator.share(data).then(() => {}, (error) => {
        if (error && error.name === 'AbortError') return;
        Module.kestrovaShareError = String(error && (error.name || error));
        _kestrova_share_declined(ask);
    });
    return 1;
});

EM_JS(void, kestrova_share_error, (char* out, int size), { stringToUTF8(Module.kestrovaShareError || "", out, size); });

// SDL's clipboard on the web keeps the text inside the program; the page's reaches the system.
// The write finishes later: a refusal then is only a warning in the console.
EM_JS(int, kestrova_clipboard_write, (const char* text), {
    if (!navigator.clipboard || typeof navigator.clipboard.writeText !== 'function') return 0;
    navigator.clipboard.writeText(UTF8ToString(text)).catch((error) => console.warn('clipboard: ' + error));
    return 1;
});
// clang-format on

namespace {

// The share the sheet was last asked for. The services live as long as the page, so the
// share is still there when the sheet answers.
struct Asked {
    sdk::PanelShare* share = nullptr;
    std::string text;
    int number = 0;
};
Asked g_asked;

}  // namespace

// The sheet failed (no permission, nothing to share with): the game's panel instead. Only the
// latest share is shown; an older one's answer is ignored.
extern "C" EMSCRIPTEN_KEEPALIVE void kestrova_share_declined(int number) {
    if (number != g_asked.number || !g_asked.share) return;
    char why[128];
    kestrova_share_error(why, sizeof why);
    core::Log::info(sdk::PanelShare::kTag,
                    std::string("the browser's share sheet failed (") + why + "), showing the panel");
    g_asked.share->showPanel(g_asked.text);
}

namespace sdk {

void PanelShare::shareText(const std::string& text) {
    g_asked = {this, text, g_asked.number + 1};
    if (kestrova_share_sheet(text.c_str(), g_asked.number)) {
        core::Log::info(kTag, "share \"" + OpenableLink::printable(text) + "\" through the browser");
        return;
    }
    showPanel(text);
}

bool PanelShare::systemClipboard(const std::string& text, std::string* why) {
    if (kestrova_clipboard_write(text.c_str())) return true;
    if (why) *why = "this page may not use the clipboard (it needs https)";
    return false;
}

}  // namespace sdk
