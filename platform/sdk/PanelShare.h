#pragma once

#include "platform/sdk/Share.h"
#include "platform/sdk/SharePanel.h"

#include <string>
#include <string_view>
#include <utility>

namespace core {
class Engine;
}

namespace sdk {

// The desktop form of the phone's share sheet: the text shows in the game's own SharePanel,
// from where the player copies it. Without an engine to draw in, a share is a warning. In the
// browser the page's own share sheet comes first, and the panel only where there is none or
// it failed.
class PanelShare : public Share {
public:
    static constexpr std::string_view kTag = "SHARE";

    explicit PanelShare(core::Engine* engine = nullptr);
    // Not owned; nullptr stops showing shares.
    void setEngine(core::Engine* engine) { engine_ = engine; }
    // Where Copy puts the text; tests pass their own.
    void setClipboard(SharePanel::Clipboard clipboard) { clipboard_ = std::move(clipboard); }

    void shareText(const std::string& text) override;
    // The text in the game's own panel: what a share is on the desktop.
    void showPanel(const std::string& text);

    // The system clipboard through SDL, which has one only while its video is up.
    static bool sdlClipboard(const std::string& text, std::string* why);
    // SDL's on the desktop; the page's in the browser, where SDL's stays inside the program.
    static bool systemClipboard(const std::string& text, std::string* why);

private:
    core::Engine* engine_;
    SharePanel::Clipboard clipboard_ = &PanelShare::systemClipboard;
};

}  // namespace sdk
