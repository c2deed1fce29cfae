/*
 * Ties scene objects to the parts of an ad and carries their taps to its link. registerObject
 * picks a way to hear taps according to the control the object already has; each of those ways
 * ends in click, which counts the tap and opens the link through the engine remembered from the
 * first registration.
 */
#include "platform/sdk/NativeAd.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/sdk/Browser.h"
#include "platform/sdk/NativeAdClick.h"
#include "platform/ui/Graphic.h"

#include <algorithm>
#include <utility>

namespace sdk {

NativeAd::NativeAd(Content content) : content_(std::move(content)) {}

std::string_view NativeAd::slotName(Slot slot) {
    switch (slot) {
    case Slot::Icon: return "icon";
    case Slot::AdChoicesLogo: return "ad choices logo";
    case Slot::Headline: return "headline";
    case Slot::CallToAction: return "call to action";
    case Slot::Advertiser: return "advertiser";
    }
    return "part";
}

bool NativeAd::registerObject(Slot slot, core::GameObject& object) {
    if (object.isDestroyed()) return false;
    registered_.at(static_cast<std::size_t>(slot)) = object;
    if (!engine_) engine_ = &object.engine();

    ui::Selectable* control = object.getComponent<ui::Selectable>();
    // Must be tested before the plain button: NativeAdClick is itself a ui::Button and would
    // otherwise be taken for one of the game's own. forwardTo replaces its old listener, so
    // registering again is harmless.
    if (auto* forwarder = dynamic_cast<NativeAdClick*>(control)) {
        forwarder->forwardTo(weak_from_this(), slot);
    } else if (auto* button = dynamic_cast<ui::Button*>(control)) {
        // A button of the game's own keeps its listeners; the tap also reaches the ad.
        const bool hooked =
            std::any_of(hooked_.begin(), hooked_.end(), [&](const auto& o) { return o.get() == &object; });
        if (!hooked) {
            hooked_.emplace_back(object);
            // Held weakly so the button does not keep the ad alive. The ad must be owned by a
            // shared_ptr, or the handle is empty and taps go nowhere.
            button->onClick.addListener([weak = weak_from_this(), slot] {
                if (auto alive = weak.lock()) alive->click(slot);
            });
        }
    } else if (control) {
        core::Log::warning(kTag, "native ad " + std::string(slotName(slot)) + " \"" + object.name() +
                                     "\" is a slider; its taps stay with it and never reach the ad");
    } else {
        object.addComponent<NativeAdClick>().forwardTo(weak_from_this(), slot);
    }
    // Labels take no taps of their own; a registered one must.
    if (auto* graphic = object.getComponent<ui::Graphic>()) graphic->raycastTarget = true;

    // Further parts of the same ad do not count again: registering all five leaves one impression.
    if (impressions_ == 0) {
        impressions_ = 1;
        core::Log::info(kTag, "native ad \"" + content_.headline + "\" seen");
    }
    return true;
}

void NativeAd::click(Slot slot) {
    // Counted before the link is looked at, so a tap that opens nothing still counts.
    ++clicks_;
    const std::string part(slotName(slot));
    if (content_.clickUrl.empty()) {
        core::Log::info(kTag, "native ad \"" + content_.headline + "\" tapped on its " + part + "; it has no link");
        return;
    }
    // Possible when click is called directly before any part was registered.
    if (!engine_) {
        core::Log::info(kTag, "native ad \"" + content_.headline + "\" tapped on its " + part +
                                  " with no part shown; nothing opens");
        return;
    }
    core::Log::info(kTag,
                    "native ad \"" + content_.headline + "\" tapped on its " + part + ": opening " + content_.clickUrl);
    Browser::of(*engine_).open(content_.clickUrl);
}

}  // namespace sdk
