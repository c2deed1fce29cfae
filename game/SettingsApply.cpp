/*
 * Retries apply each frame and disables itself once it succeeds.
 */
#include "game/SettingsApply.h"

#include "game/PlayerSettings.h"

void SettingsApply::onUpdate() {
    if (PlayerSettings::of(engine()).apply()) setEnabled(false);
}
