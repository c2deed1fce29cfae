/*
 * Draws the game services' notice as a single banner that is built once per engine and reused.
 * of() finds or builds it, and show() sizes the banner to the message, moves it to the chosen edge
 * and hands the timing to showFor().
 */
#include "platform/sdk/PopupNotice.h"

#include "platform/core/Engine.h"
#include "platform/core/GameTime.h"
#include "platform/sdk/PanelKit.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace sdk {

namespace {

using K = PanelKit;

constexpr float kFontSize = 30.0f;
constexpr float kHeight = 84.0f;
constexpr float kPadX = 40.0f;
constexpr float kDot = 20.0f;
constexpr float kRim = 3.0f;
constexpr float kMinWidth = 420.0f;
constexpr float kMaxWidth = 1400.0f;
constexpr float kFromEdge = 40.0f;
// DejaVu Sans Bold averages a little over half an em per character; erring wide keeps text inside.
constexpr float kEmPerChar = 0.62f;

}  // namespace

PopupNotice& PopupNotice::of(core::Engine& e) {
    // A notice that is registered but already destroyed is not reused; a fresh one is built in its
    // place.
    if (PopupNotice* found = e.service<PopupNotice>(); found && !found->isDestroyed()) return *found;
    core::GameObject& root = K::overlay(e, "Popup Notice", kSortingOrder);
    auto& notice = root.addComponent<PopupNotice>();
    notice.provision_.provide(e, notice);
    core::GameObject& banner = K::element(e, "Banner", root, {0.5f, 0.0f}, {0, kFromEdge}, {kMinWidth, kHeight});
    // A thin accent rim keeps the banner apart from a dark panel under it.
    K::image(banner, glm::vec4(K::kAccent.r, K::kAccent.g, K::kAccent.b, 0.55f), kHeight * 0.5f);
    // The face is inset by the rim, and its corner radius shrinks by the same amount, 42 - 3 = 39,
    // so the rim keeps an even thickness around the round ends.
    K::image(K::fill(e, "Face", banner, {kRim, kRim}), glm::vec4(glm::vec3(K::kToast), 1.0f), kHeight * 0.5f - kRim);
    notice.banner_ = *banner.getComponent<ui::RectTransform>();
    // The services' mark: an accent dot before the text.
    K::image(K::element(e, "Dot", banner, {0.0f, 0.5f}, {kPadX, 0}, {kDot, kDot}), K::kAccent, kDot * 0.5f);
    notice.label_ = K::text(K::fill(e, "Label", banner, {kPadX + kDot * 0.75f, 0}), "", kFontSize, K::kWhite,
                            ui::Text::Align::Center, K::kBold);
    return notice;
}

void PopupNotice::show(const std::string& message, GameServices::Gravity gravity, double seconds) {
    gravity_ = gravity;
    const bool top = gravity == GameServices::Gravity::Top;
    const float textWidth = K::textWidth(message, kFontSize, kEmPerChar);
    // Room for the text plus padding and dot: a 500 wide text gives 500 + 80 + 40 = 620. A 200
    // wide one would give 320 and is raised to 420, and texts wider than 1280 stop at 1400.
    const float width = std::clamp(textWidth + 2 * kPadX + 2 * kDot, kMinWidth, kMaxWidth);
    if (ui::RectTransform* b = banner_.get())
        b->place({0.5f, top ? 0.0f : 1.0f}, {0, top ? kFromEdge : -kFromEdge}, {width, kHeight});
    if (ui::Text* l = label_.get()) l->text = message;
    showFor(message, seconds);
}

}  // namespace sdk
