/*
 * Switches three objects from the button's interactable flag and the stored progress, where a
 * missing button counts as closed.
 */
#include "scenes/LevelLook.h"

#include "platform/storage/PrefsStore.h"
#include "platform/ui/Button.h"

void LevelLook::onLateUpdate() {
    const ui::Button* b = button.get();
    const bool isOpen = b && b->interactable;
    if (core::GameObject* o = locked.get()) o->setActive(!isOpen);
    if (core::GameObject* o = open.get()) o->setActive(isOpen);
    // Progress equal to the level already counts.
    if (core::GameObject* o = completed.get())
        o->setActive(isOpen && storage::PrefsStore::of(engine()).getInt(progressKey) >= level);
}
