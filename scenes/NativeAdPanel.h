#pragma once

#include <glm/glm.hpp>

namespace core {
class Engine;
class GameObject;
}  // namespace core

// The menu's native ad card, built under an object of a menu canvas: a dark rounded card with
// the ad's icon on the left, the headline in bold with an "Ad" badge and the advertiser under
// it, the call to action as a pill at the bottom right and the ad-choices logo in the top-right
// corner. The returned holder (always shown, no graphic of its own) carries the Native script
// wired to the widgets; its "Card" child is the panel the script hides and shows.
//
// The holder sits in the parent's bottom-left corner, above the tutorial button and its hint
// bubble; move it with its RectTransform where a menu needs another spot.
class NativeAdPanel {
public:
    static constexpr glm::vec2 kSize{420, 120};
    // Where the holder's bottom-left corner sits from the parent's, in reference units.
    static constexpr glm::vec2 kBottomLeft{40, -332};

    static core::GameObject& build(core::Engine& engine, core::GameObject& parent);
};
