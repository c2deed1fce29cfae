#include "platform/sdk/VideoOverlay.h"

#include "platform/core/Engine.h"
#include "platform/core/GameTime.h"
#include "platform/sdk/PanelKit.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <cmath>
#include <utility>

namespace sdk {

namespace {

using K = PanelKit;
using Align = ui::Text::Align;

constexpr glm::vec4 kScreen{0.0f, 0.0f, 0.0f, 0.96f};
constexpr glm::vec2 kVideoSize{1280, 720};
constexpr glm::vec2 kCloseSize{96, 96};

}  // namespace

VideoOverlay& VideoOverlay::of(core::Engine& e) {
    if (VideoOverlay* found = e.service<VideoOverlay>(); found && !found->isDestroyed()) return *found;
    core::GameObject& root = K::overlay(e, "Video Ad", kSortingOrder);
    auto& overlay = root.addComponent<VideoOverlay>();
    overlay.provision_.provide(e, overlay);
    // The button's listener holds a Ref instead of a plain reference, so a click after the overlay
    // is gone does nothing.
    const core::Ref<VideoOverlay> owner(overlay);

    K::image(K::fill(e, "Backdrop", root), kScreen, 0, true);
    core::GameObject& video = K::element(e, "Video", root, {0.5f, 0.5f}, {0, 0}, kVideoSize);
    K::image(video, K::kCard, 24, true);
    overlay.network_ =
        K::text(K::element(e, "Network", video, {0, 0}, {48, 40}, {900, 60}), "", 34, K::kMuted, Align::Left, K::kBold);
    K::text(K::element(e, "Title", video, {0.5f, 0.5f}, {0, -60}, {1000, 90}), "Rewarded video", 64, K::kWhite,
            Align::Center, K::kBold);
    overlay.countdown_ = K::text(K::element(e, "Countdown", video, {0.5f, 0.5f}, {0, 70}, {1000, 80}), "", 44,
                                 K::kAccent, Align::Center, K::kBold);
    K::button(e, "Close", video, {1, 0}, {-28, 28}, kCloseSize, K::kSoft, "X", 44).onClick.addListener([owner] {
        if (VideoOverlay* o = owner.get()) o->close();
    });
    return overlay;
}

void VideoOverlay::show(const std::string& network, double seconds, Ended ended) {
    // The old video must end before the new values are stored: end() zeroes the time and takes
    // whatever callback is in ended_.
    if (isShown()) end(Outcome::Skipped);
    ended_ = std::move(ended);
    remaining_ = seconds;
    if (ui::Text* n = network_.get()) n->text = network;
    showRemaining();
    gameObject().setActive(true);
}

bool VideoOverlay::isShown() const { return gameObject().activeSelf(); }

std::string VideoOverlay::countdownText() const {
    if (remaining_ <= 0) return "Reward earned";
    // Rounded up, so 4.2 seconds left reads "Reward in 5 s" and 0 s never appears.
    return "Reward in " + std::to_string(static_cast<int>(std::ceil(remaining_))) + " s";
}

void VideoOverlay::showRemaining() {
    if (ui::Text* c = countdown_.get()) c->text = countdownText();
}

void VideoOverlay::onUpdate() {
    remaining_ -= time().realDelta();
    if (remaining_ <= 0) {
        end(Outcome::Finished);
        return;
    }
    showRemaining();
}

void VideoOverlay::end(Outcome outcome) {
    // Makes a second ending harmless, such as a close after the countdown has already finished.
    if (!isShown()) return;
    remaining_ = 0;
    gameObject().setActive(false);
    // Taken first: the network may show the next video from inside the call.
    Ended ended = std::move(ended_);
    // A moved-from std::function has no promised state, so it is emptied explicitly. This comes
    // before the call, or it would wipe the callback of a video started from inside it.
    ended_ = nullptr;
    if (ended) ended(outcome);
}

}  // namespace sdk
