#pragma once

#include "platform/core/Provision.h"
#include "platform/core/ComponentOf.h"
#include "platform/core/Ref.h"

#include <functional>
#include <string>
#include <string_view>

namespace core {
class Engine;
class GameObject;
}  // namespace core
namespace ui {
class Text;
}

namespace sdk {

// The desktop's share sheet, drawn by the game: an overlay canvas "Share Panel" (kept across
// scene loads) with a dimmed backdrop that takes every tap and a card holding the title, the
// shared text as it will be pasted ("Card/Message/Text"), a status line ("Card/Status") and
// the buttons "Card/Copy" and "Card/Close". Copy puts the text on the clipboard; Close hides
// the panel. Built hidden the first time it is asked for; a new share replaces the text.
class SharePanel : public core::ComponentOf<SharePanel> {
public:
    static constexpr std::string_view kTypeName = "SharePanel";
    static constexpr int kSortingOrder = 900;

    // Puts `text` on the clipboard; false with the reason in `why` when it could not.
    using Clipboard = std::function<bool(const std::string& text, std::string* why)>;

    // The engine's panel, built the first time.
    static SharePanel& of(core::Engine& engine);

    void show(const std::string& text, Clipboard clipboard);
    // What the Copy and Close buttons do.
    void copy();
    void close();

    bool isShown() const;
    const std::string& text() const { return text_; }
    // Empty until Copy is pressed for this text.
    std::string status() const;

private:
    std::string text_;
    Clipboard clipboard_;
    core::Ref<ui::Text> textLabel_;
    core::Ref<ui::Text> statusLabel_;
    core::Provision<SharePanel> provision_;
};

}  // namespace sdk
