/*
 * Guards onClick, so that disabled, destroyed or hidden buttons ignore a click.
 */
#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"

namespace ui {

void Button::click() {
    if (!interactable || !enabled() || isDestroyed() || !gameObject().activeInHierarchy()) return;
    onClick.invoke(gameObject());
}

}  // namespace ui
