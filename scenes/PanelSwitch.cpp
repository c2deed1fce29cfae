/*
 * Applies two lists of objects in turn, passing over references that are empty.
 */
#include "scenes/PanelSwitch.h"

void PanelSwitch::Switch() {
    for (const auto& o : hide)
        if (core::GameObject* object = o.get()) object->setActive(false);
    for (const auto& o : show)
        if (core::GameObject* object = o.get()) object->setActive(true);
}
