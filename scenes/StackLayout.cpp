/*
 * Collects the active children in order, then sets their anchors, pivots and positions from their
 * sizes, overwriting earlier values.
 */
#include "scenes/StackLayout.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

#include <vector>

void StackLayout::onLateUpdate() {
    std::vector<ui::RectTransform*> shown;
    for (const auto& child : gameObject().children())
        if (!child->isDestroyed() && child->activeSelf())
            if (auto* rect = child->getComponent<ui::RectTransform>()) shown.push_back(rect);
    if (direction == Direction::Down) {
        float y = 0.0f;
        for (ui::RectTransform* r : shown) {
            // Top-left based, so y grows downward.
            r->anchorMin = r->anchorMax = r->pivot = {0.0f, 0.0f};
            r->anchoredPosition = {0.0f, y};
            y += r->sizeDelta.y + spacing;
        }
        return;
    }
    float total = 0.0f;
    for (ui::RectTransform* r : shown) total += r->sizeDelta.x;
    // The empty check keeps the unsigned size() - 1 from wrapping.
    if (!shown.empty()) total += spacing * static_cast<float>(shown.size() - 1);
    // Widths 100 and 200 with spacing 12 total 312: x starts at -156 and the centres land at -106
    // and 56.
    float x = -total * 0.5f;
    for (ui::RectTransform* r : shown) {
        r->anchorMin = r->anchorMax = {0.5f, 0.5f};
        r->pivot = {0.5f, 0.5f};
        r->anchoredPosition = {x + r->sizeDelta.x * 0.5f, 0.0f};
        x += r->sizeDelta.x + spacing;
    }
}
