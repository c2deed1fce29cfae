#pragma once

#include "platform/core/Provision.h"
#include "platform/core/Ref.h"
#include "platform/sdk/TimedNotice.h"

#include <string>
#include <string_view>

namespace core {
class Engine;
class GameObject;
}  // namespace core
namespace ui {
class RectTransform;
class Text;
}  // namespace ui

namespace sdk {

// A toast drawn by the game: an overlay canvas "Toast" (kept across scene loads, above the
// share panel) with a rounded pill at the bottom centre ("Toast/Pill/Label"). It counts real
// time, so a paused game does not hold a toast up; a new message replaces the old one and
// starts its time again. Taps pass through it.
class ToastView : public TimedNotice<ToastView> {
public:
    static constexpr std::string_view kClassName = "ToastView";
    static constexpr int kSortingOrder = 950;

    // The engine's toast, built hidden the first time.
    static ToastView& of(core::Engine& engine);

    void show(const std::string& message, double seconds);

private:
    core::Ref<ui::RectTransform> pill_;
    core::Ref<ui::Text> label_;
    core::Provision<ToastView> provision_;
};

}  // namespace sdk
