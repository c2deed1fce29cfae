/*
 * Builds the engine's toast canvas on demand and sizes its pill to each message. The builder hands
 * back the registered view, or makes and registers a new one; show() then sets size and text
 * before showFor() starts the timing. The size rests on a width estimated per character.
 */
#include "platform/sdk/ToastView.h"

#include "platform/core/Engine.h"
#include "platform/core/GameTime.h"
#include "platform/sdk/PanelKit.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace sdk {

namespace {

using K = PanelKit;

constexpr float kFontSize = 32.0f;
constexpr float kPadX = 48.0f;
constexpr float kLineHeight = 44.0f;
constexpr float kPadY = 26.0f;
constexpr float kMinWidth = 360.0f;
constexpr float kMaxWidth = 1200.0f;
constexpr float kFromBottom = 96.0f;
constexpr int kMaxLines = 3;
// DejaVu Sans averages a little over half an em per character; erring wide keeps text inside.
constexpr float kEmPerChar = 0.58f;

}  // namespace

ToastView& ToastView::of(core::Engine& e) {
    // A view destroyed with its canvas may still be found here, so it is replaced rather than
    // returned.
    if (ToastView* found = e.service<ToastView>(); found && !found->isDestroyed()) return *found;
    core::GameObject& root = K::overlay(e, "Toast", kSortingOrder);
    auto& view = root.addComponent<ToastView>();
    view.provision_.provide(e, view);
    core::GameObject& pill =
        K::element(e, "Pill", root, {0.5f, 1.0f}, {0, -kFromBottom}, {kMinWidth, kLineHeight + 2 * kPadY});
    // Half the one-line height, (44 + 52) / 2 = 48, gives fully round ends.
    K::image(pill, K::kToast, (kLineHeight + 2 * kPadY) * 0.5f);
    view.pill_ = *pill.getComponent<ui::RectTransform>();
    view.label_ = K::text(K::fill(e, "Label", pill, {kPadX, kPadY * 0.5f}), "", kFontSize, K::kWhite,
                          ui::Text::Align::Center, K::kRegular, true);
    view.label_->overflow = ui::Text::Overflow::Ellipsis;
    return view;
}

void ToastView::show(const std::string& message, double seconds) {
    // The pill hugs one line of text and grows to a few lines for a long message.
    const float textWidth = K::textWidth(message, kFontSize, kEmPerChar);
    const float width = std::clamp(textWidth + 2 * kPadX, kMinWidth, kMaxWidth);
    // Text has 1200 - 96 = 1104 units per line. An estimate of 2000 gives ceil(1.81) = 2 lines, so
    // the pill is 1200 wide and 2 * 44 + 52 = 140 high. Empty text still gets one line.
    const int lines = std::clamp(static_cast<int>(std::ceil(textWidth / (kMaxWidth - 2 * kPadX))), 1, kMaxLines);
    if (ui::RectTransform* p = pill_.get()) p->sizeDelta = {width, static_cast<float>(lines) * kLineHeight + 2 * kPadY};
    if (ui::Text* l = label_.get()) l->text = message;
    showFor(message, seconds);
}

}  // namespace sdk
