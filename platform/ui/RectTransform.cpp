/*
 * Two presets that only write the public placement fields; the next layout sees the difference and
 * places the rect again.
 */
#include "platform/ui/RectTransform.h"

namespace ui {

void RectTransform::stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

void RectTransform::place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    anchorMin = anchor;
    anchorMax = anchor;
    pivot = anchor;
    anchoredPosition = position;
    sizeDelta = size;
}

}  // namespace ui
