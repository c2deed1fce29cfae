#pragma once

#include "platform/core/Provision.h"
#include "platform/core/Ref.h"
#include "platform/sdk/TimedNotice.h"
#include "platform/sdk/GameServices.h"

#include <string>
#include <string_view>

namespace core {
class Engine;
}
namespace ui {
class RectTransform;
class Text;
}  // namespace ui

namespace sdk {

// The game services' pop-up notice, drawn by the game: an overlay canvas "Popup Notice" (kept
// across scene loads, above the achievements panel and the toast, below a video) with one
// banner ("Popup Notice/Banner/Label") at the top or bottom centre. It counts real time, so a
// paused game does not hold it up; a new notice replaces the old one. Taps pass through it.
class PopupNotice : public TimedNotice<PopupNotice> {
public:
    static constexpr std::string_view kClassName = "PopupNotice";
    static constexpr int kSortingOrder = 960;
    static constexpr double kSeconds = 2.5;

    // The engine's notice, built hidden the first time.
    static PopupNotice& of(core::Engine& engine);

    void show(const std::string& message, GameServices::Gravity gravity, double seconds = kSeconds);
    GameServices::Gravity gravity() const { return gravity_; }

private:
    GameServices::Gravity gravity_ = GameServices::Gravity::Top;
    core::Ref<ui::RectTransform> banner_;
    core::Ref<ui::Text> label_;
    core::Provision<PopupNotice> provision_;
};

}  // namespace sdk
