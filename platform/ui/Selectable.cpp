#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"

namespace ui {

glm::vec4 Selectable::currentTint() const {
    if (!interactable || !enabled()) return colors.disabled;
    return isPressed() ? colors.pressed : colors.normal;
}

Graphic* Selectable::graphic() const {
    // Once a target was given, its death leaves no tint target rather than tinting another.
    if (!targetGraphic.sameTarget(core::Ref<Graphic>())) return targetGraphic.get();
    return gameObject().getComponent<Graphic>();
}

}  // namespace ui
