/*
 * Turns the object by speed times frame time, whatever the frame rate.
 */
#include "visual/Rotate.h"

#include "platform/core/GameObject.h"
#include "platform/core/GameTime.h"

void Rotate::onUpdate() {
    if (!interactable) return;
    gameObject().transform().rotate(direction * (speed * static_cast<float>(time().delta())));
}
