#pragma once

#include "platform/core/ComponentOf.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Sprite.h"

#include <memory>
#include <string_view>

namespace ui {

// A picture or, without a sprite, a plain colour rectangle.
class Image : public core::ComponentOf<Image, Graphic> {
public:
    static constexpr std::string_view kTypeName = "Image";

    std::shared_ptr<Sprite> sprite;

    enum class Type { Simple, Filled };
    Type type = Type::Simple;
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 top, clockwise.
    int fillOrigin = 0;

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1.
    void setFillAmount(float amount);

    // Draws the sprite at its own aspect ratio, centred in the rect; with an alpha threshold
    // the empty bands beside it miss hit tests.
    bool preserveAspect = false;
    // Reference units; rounded corners for the flat look.
    float cornerRadius = 0;
    // Above 0 with a sprite: a tap hits only where the sprite's alpha is at least this.
    float alphaHitTestMinimumThreshold = 0;

    bool hitTest(glm::vec2 screenPoint) const override;

    // Where the sprite is drawn inside `rect`: the rect itself, or the centred box of the
    // sprite's aspect ratio when preserveAspect is set.
    Rect drawRect(const Rect& rect) const;

private:
    float fillAmount_ = 1.0f;
    mutable bool warnedUnreadable_ = false;
};

}  // namespace ui
