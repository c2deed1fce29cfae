/*
 * Records the original text sizes and corner radii at the start, then each frame works out one
 * factor from the rect's unscaled size and applies it to those originals, so repeated shrinking
 * never compounds.
 */
#include "scenes/ShrinkToFit.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

void ShrinkToFit::onStart() {
    for (ui::Text* t : gameObject().getComponentsInChildren<ui::Text>(true)) texts_.emplace_back(*t, t->fontSize);
    for (ui::Image* i : gameObject().getComponentsInChildren<ui::Image>(true))
        corners_.emplace_back(*i, i->cornerRadius);
}

void ShrinkToFit::onLateUpdate() {
    const auto* rect = gameObject().getComponent<ui::RectTransform>();
    const auto* canvas = gameObject().getComponentInParent<ui::Canvas>();
    if (!rect || !canvas) return;
    const auto* window = canvas->gameObject().getComponent<ui::RectTransform>();
    // The negated comparison also turns away a NaN scale.
    if (!window || !window->laidOut() || !(canvas->scaleFactor() > 0.0f)) return;
    const glm::vec2 available =
        glm::vec2(window->screenRect().w, window->screenRect().h) / canvas->scaleFactor() - 2.0f * margin;
    const glm::vec2 size = glm::max(rect->sizeDelta, glm::vec2(1.0f));
    // A 1200 by 600 rect with 900 by 700 available gives min(0.75, 1.17) = 0.75. The floor keeps
    // the scale positive even when the margins exceed the window.
    const float k = std::clamp(std::min(available.x / size.x, available.y / size.y), 0.05f, 1.0f);
    if (std::abs(k - factor_) > 1e-4f) apply(k);
}

void ShrinkToFit::apply(float k) {
    factor_ = k;
    transform().setLocalScale({k, k, 1.0f});
    for (auto& [text, size] : texts_)
        if (ui::Text* t = text.get()) t->fontSize = size * k;
    for (auto& [image, radius] : corners_)
        if (ui::Image* i = image.get()) i->cornerRadius = radius * k;
}
