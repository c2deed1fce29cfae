/*
 * Builds the share panel once per engine and drives it. of() lays out the backdrop, card, labels
 * and buttons under a hidden canvas; show() stores the text with its clipboard function and
 * activates the canvas. The Copy button then runs that function on the stored text and reports the
 * result in the status line, and Close hides the canvas again.
 */
#include "platform/sdk/SharePanel.h"

#include "platform/core/Engine.h"
#include "platform/sdk/PanelKit.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasFit.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <utility>

namespace sdk {

namespace {

using K = PanelKit;
using Align = ui::Text::Align;

constexpr glm::vec2 kCardSize{1100, 620};
constexpr float kMargin = 48.0f;
constexpr glm::vec2 kButtonSize{260, 84};
// The width between the card's side margins: 1100 - 2 * 48 = 1004.
constexpr float kInner = kCardSize.x - 2 * kMargin;

}  // namespace

SharePanel& SharePanel::of(core::Engine& e) {
    // A panel that is registered but already destroyed is passed over, and a new one is built.
    if (SharePanel* found = e.service<SharePanel>(); found && !found->isDestroyed()) return *found;
    core::GameObject& root = K::overlay(e, "Share Panel", kSortingOrder);
    auto& panel = root.addComponent<SharePanel>();
    panel.provision_.provide(e, panel);
    // The button listeners hold this reference rather than the panel itself, so a click after the
    // panel is gone finds null and does nothing.
    const core::Ref<SharePanel> owner(panel);

    // Modal, like the phone's sheet: taps meant for the game behind land on the backdrop.
    K::image(K::fill(e, "Backdrop", root), K::kBackdrop, 0, true);
    core::GameObject& card = K::element(e, "Card", root, {0.5f, 0.5f}, {0, 0}, kCardSize);
    K::image(card, K::kCard, 48, true);
    // However small or tall the window, the card and its close button stay inside it.
    root.addComponent<ui::CanvasFit>().content = *card.getComponent<ui::RectTransform>();
    K::text(K::element(e, "Title", card, {0, 0}, {kMargin, 36}, {kInner, 60}), "Share", 44, K::kWhite, Align::Left,
            K::kBold);
    core::GameObject& message = K::element(e, "Message", card, {0, 0}, {kMargin, 120}, {kInner, 270});
    K::image(message, K::kPane, 28);
    panel.textLabel_ =
        K::text(K::fill(e, "Text", message, {28, 24}), "", 34, K::kWhite, Align::TopLeft, K::kRegular, true);
    panel.textLabel_->overflow = ui::Text::Overflow::Ellipsis;
    panel.statusLabel_ =
        K::text(K::element(e, "Status", card, {0, 0}, {kMargin, 410}, {kInner, 44}), "", 26, K::kMuted, Align::Left);

    // Offsets run from the card's lower right corner: Close sits 48 in, and Copy 48 + 260 + 24 =
    // 332 in, which leaves a gap of 24 between them.
    K::button(e, "Copy", card, {1, 1}, {-kMargin - kButtonSize.x - 24, -kMargin}, kButtonSize, K::kAccent, "Copy", 32)
        .onClick.addListener([owner] {
            if (SharePanel* p = owner.get()) p->copy();
        });
    K::button(e, "Close", card, {1, 1}, {-kMargin, -kMargin}, kButtonSize, K::kSoft, "Close", 32)
        .onClick.addListener([owner] {
            if (SharePanel* p = owner.get()) p->close();
        });
    return panel;
}

void SharePanel::show(const std::string& text, Clipboard clipboard) {
    text_ = text;
    clipboard_ = std::move(clipboard);
    if (ui::Text* t = textLabel_.get()) t->text = text_;
    // The last share's result must not stand beside a new text.
    if (ui::Text* s = statusLabel_.get()) s->text.clear();
    gameObject().setActive(true);
}

void SharePanel::copy() {
    ui::Text* s = statusLabel_.get();
    // Without the status label there is nowhere to report the result, so nothing is copied either.
    if (!s) return;
    // This reason stands when no clipboard function was given, or when one fails without writing
    // its own.
    std::string why = "this program has no clipboard";
    if (clipboard_ && clipboard_(text_, &why)) {
        s->text = "Copied to the clipboard.";
        // The colour is set on both paths, since an earlier failure may have left the label in the
        // warning colour.
        s->color = K::kMuted;
    } else {
        s->text = "Not copied: " + why + ".";
        s->color = K::kWarning;
    }
}

// Only hides the canvas; the text and clipboard function stay until the next show().
void SharePanel::close() { gameObject().setActive(false); }

bool SharePanel::isShown() const { return gameObject().activeSelf(); }

std::string SharePanel::status() const {
    const ui::Text* s = statusLabel_.get();
    return s ? s->text : std::string();
}

}  // namespace sdk
