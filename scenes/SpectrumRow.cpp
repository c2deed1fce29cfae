/*
 * Copies each live child's local position into its RectTransform every frame, passing over
 * children that have none.
 */
#include "scenes/SpectrumRow.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

void SpectrumRow::onUpdate() {
    for (const auto& child : gameObject().children()) {
        if (child->isDestroyed()) continue;
        if (auto* rt = child->getComponent<ui::RectTransform>()) {
            const glm::vec3& p = child->transform().localPosition();
            rt->anchoredPosition = {p.x, p.y};
        }
    }
}
