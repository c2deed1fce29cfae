/*
 * Works out where a sprite lies in its image's rect and whether a point hits it. The alpha test
 * goes through drawRect(), so it follows the picture as fitted, not the whole rect.
 */
#include "platform/ui/Image.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

namespace ui {

void Image::setFillAmount(float amount) {
    // std::clamp would let NaN through, so it is stopped here.
    if (std::isnan(amount)) {
        core::Log::warning("UI", "image on '" + gameObject().name() + "': fill amount is not a number; left at " +
                                     std::to_string(fillAmount_));
        return;
    }
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

Rect Image::drawRect(const Rect& rect) const {
    if (!preserveAspect || !sprite || sprite->width() <= 0 || sprite->height() <= 0 || rect.w <= 0 || rect.h <= 0)
        return rect;
    const float aspect = static_cast<float>(sprite->width()) / static_cast<float>(sprite->height());
    // A 200x100 sprite (aspect 2) in a 300x100 rect (3) keeps the height, becomes 200 wide and
    // starts 50 in.
    if (rect.w / rect.h > aspect) {
        const float w = rect.h * aspect;
        return {rect.x + (rect.w - w) * 0.5f, rect.y, w, rect.h};
    }
    const float h = rect.w / aspect;
    return {rect.x, rect.y + (rect.h - h) * 0.5f, rect.w, h};
}

bool Image::hitTest(glm::vec2 screenPoint) const {
    if (!Graphic::hitTest(screenPoint)) return false;
    if (!(alphaHitTestMinimumThreshold > 0.0f) || !sprite) return true;
    if (!sprite->readable()) {
        // The flag limits this to one warning per image, as hit tests repeat.
        if (!warnedUnreadable_) {
            warnedUnreadable_ = true;
            core::Log::warning("UI", "image on '" + gameObject().name() + "': sprite '" + sprite->name() +
                                         "' has no readable pixels; its alpha hit test covers the whole rect");
        }
        return true;
    }
    const Rect r = drawRect(screenRect());
    // Rejects the empty bands first, so uv stays within the sprite.
    if (!r.contains(screenPoint)) return false;
    const glm::vec2 uv{(screenPoint.x - r.x) / r.w, (screenPoint.y - r.y) / r.h};
    return sprite->alphaAt(uv) >= alphaHitTestMinimumThreshold;
}

}  // namespace ui
