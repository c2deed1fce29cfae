/*
 * Adds up frame time and zeroes the count before hiding the object.
 */
#include "scenes/AutoHide.h"

#include "platform/core/GameObject.h"
#include "platform/core/GameTime.h"

void AutoHide::onUpdate() {
    shown_ += time().delta();
    if (shown_ < seconds) return;
    shown_ = 0.0;
    gameObject().setActive(false);
}
