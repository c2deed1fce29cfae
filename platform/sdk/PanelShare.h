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
// from where the player copies it. Without an engine to draw in, a share is a warning.
class PanelShare : public Share {
public:
    static constexpr std::string_view kTag = "SHARE";

    explicit PanelShare(core::Engine* engine = nullptr);
    // Not owned; nullptr stops showing shares.
    void setEngine(core::Engine* engine) { engine_ = engine; }
    // Where Copy puts the text; tests pass their own.
    void setClipboard(SharePanel::Clipboard clipboard) { clipboard_ = std::move(clipboard); }

    void shareText(const std::string& text) override;

    // The system clipboard through SDL, which has one only while its video is up.
    static bool sdlClipboard(const std::string& text, std::string* why);

private:
    core::Engine* engine_;
    SharePanel::Clipboard clipboard_ = &PanelShare::sdlClipboard;
};

}  // namespace sdk
