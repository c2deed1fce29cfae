/*
 * Finds the Image on its own object and sets its alpha threshold.
 */
#include "game/IgnoreButtonAlpha.h"

void IgnoreButtonAlpha::onStart() {
    image = gameObject().getComponent<ui::Image>();
    if (ui::Image* picture = refs_.get(image, "image", gameObject()))
        picture->alphaHitTestMinimumThreshold = kMinimumAlpha;
}
