/*
 * Turns a key press into one pause or resume call, chosen by which of the manager's panels is
 * active. onLateUpdate notes whether the settings card is open, and the next frame's onUpdate
 * reads that note.
 */
#include "scenes/PauseKey.h"

#include "game/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/GameTime.h"
#include "platform/core/Input.h"

void PauseKey::onUpdate() {
    const core::Input& input = engine().input();
    const bool down = input.isDown(core::Key::Escape) || input.isDown(core::PadButton::Start);
    const bool pressed = down && !held_;
    // Stored before the early returns, so a press that was ignored is not taken for a new one a
    // frame later.
    held_ = down;
    if (!pressed || cardWasOpen_) return;
    auto* manager = gameObject().getComponent<GameManager>();
    if (!manager) return;
    const core::GameObject* pause = manager->lvl_pause.get();
    const core::GameObject* play = manager->game_play.get();
    if (pause && pause->activeSelf()) {
        manager->lvl__resume();
    } else if (play && play->activeSelf() && time().timeScale() == 1.0) {
        // Only while driving: a result panel or the open music panel keeps its own pause.
        manager->lvl__pause();
    }
}

void PauseKey::onLateUpdate() {
    const core::GameObject* card = settingsCard.get();
    // Taken late in the frame, so it still says open when Escape closes the card in the next one.
    cardWasOpen_ = card && card->activeSelf();
}
