/*
 * Picks a column count from the window's shape, sizes the grid to its children and places each
 * child by its index, all worked out afresh on each late update.
 */
#include "scenes/ResponsiveGrid.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

void ResponsiveGrid::onLateUpdate() {
    auto* rect = gameObject().getComponent<ui::RectTransform>();
    const auto* canvas = gameObject().getComponentInParent<ui::Canvas>();
    if (!rect || !canvas) return;
    const auto* window = canvas->gameObject().getComponent<ui::RectTransform>();
    float ratio = 16.0f / 9.0f;
    if (window && window->laidOut() && window->screenRect().h > 0.0f)
        ratio = window->screenRect().w / window->screenRect().h;
    // At least one column, since the count divides below. Until the window has a layout, the 16:9
    // ratio stands and picks the wide count.
    const int columns = std::max(columnsFor(ratio), 1);
    const int count = static_cast<int>(gameObject().childCount());
    // Rounds up: 7 children in 5 columns give (7 + 4) / 5 = 2 rows, 1120 by 430 with the default
    // cell and gap. An empty grid still takes one cell.
    const int rows = std::max((count + columns - 1) / columns, 1);
    const int across = std::min(std::max(count, 1), columns);
    rect->sizeDelta = {static_cast<float>(across) * cell.x + static_cast<float>(across - 1) * gap.x,
                       static_cast<float>(rows) * cell.y + static_cast<float>(rows - 1) * gap.y};
    for (int i = 0; i < count; ++i) {
        auto* r = gameObject().child(static_cast<std::size_t>(i)).getComponent<ui::RectTransform>();
        if (!r) continue;
        r->anchorMin = r->anchorMax = r->pivot = {0.0f, 0.0f};
        r->sizeDelta = cell;
        r->anchoredPosition = {static_cast<float>(i % columns) * (cell.x + gap.x),
                               static_cast<float>(i / columns) * (cell.y + gap.y)};
    }
}
