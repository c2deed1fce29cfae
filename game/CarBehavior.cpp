/*
 * Keeps score of one run of a level: it loads the level's targets, counts what the car collects,
 * lowers and restores the health bar, and decides between failing and completing. Starting the
 * script resets the counts and reads the targets, contacts and triggers then change them, and each
 * update copies them to the labels. The health bar itself holds the current health, so damage,
 * healing and the failure check all read it back from there. Drift points live in DriftCounter's
 * static state, which other code shares.
 */
#include "game/CarBehavior.h"

#include "game/DriftCounter.h"
#include "game/GUIManager.h"
#include "game/LevelTable.h"
#include "platform/core/Engine.h"
#include "platform/core/GameTime.h"
#include "platform/core/Log.h"
#include "platform/vehicle/VehicleController.h"

#include <string>

// Runs through the delayed call that finish() schedules by name, so the world keeps moving until
// the delay is over and only then drops to the paused time scale.
void CarBehavior::l_com() {
    lcom = true;
    time().setTimeScale(core::GameTime::kPausedScale);
}

// Maps health to a damage stage, from 0 for light damage to 4 for the worst; 75 gives 1. Both ends
// of each band are excluded, so 100, 80 or 0 exactly gives -1, which showStage() takes as no
// change.
int CarBehavior::stageFor(float h) {
    if (80.0f < h && h < 100.0f) return 0;
    if (60.0f < h && h < 80.0f) return 1;
    if (40.0f < h && h < 60.0f) return 2;
    if (20.0f < h && h < 40.0f) return 3;
    if (0.0f < h && h < 20.0f) return 4;
    return -1;
}

void CarBehavior::onCreate() {
    // Connected before the car's first physics step, which may come before its start.
    if (auto* controller = gameObject().getComponent<vehicle::VehicleController>()) DriftCounter::connect(*controller);
}

// Targets are zeroed before the level lookup, so with no level chosen none are left over from an
// earlier start.
void CarBehavior::onStart() {
    flag = 0;
    flag_collect = 0;
    checkpoint = 0;
    checkpoint_collect = 0;
    driftpoint = 0;
    DriftCounter::Drift = 0;
    car_destroyed = false;
    completionScheduled_ = false;
    // The streak is deliberately kept: its read-out carries over until the counter resets it.

    if (ui::Slider* bar = refs_.get(health, "health", gameObject())) bar->maxValue = kFullHealth;
    if (core::GameObject* marker = refs_.get(Marker, "Marker", gameObject())) marker->setLayer(kMarkerLayer);

    const std::optional<LevelTable::Row> row = LevelTable::row(GUIManager::currentLevel());
    if (!row) return;  // no level chosen: the car drives with no objectives
    healthval = row->healthval;
    driftpoint = row->driftpoint;
    flag = row->flag;
    checkpoint = row->checkpoint;
    if (row->showsDrift()) showObjective(driftText, "driftText", Drift_objective, "Drift_objective", driftpoint);
    if (row->showsFlags()) showObjective(flagText, "flagText", flag_objective, "flag_objective", flag);
    if (row->showsCheckpoints())
        showObjective(checkpointtext, "checkpointtext", Check_objective, "Check_objective", checkpoint);
}

// Switches on two separate displays: the container around the running label, and the panel whose
// first child shows the target number. Each reference is checked on its own, so a missing label
// doesn't keep the panel from appearing.
void CarBehavior::showObjective(const core::Ref<ui::Text>& label, std::string_view labelField,
                                const core::Ref<core::GameObject>& panel, std::string_view panelField, int target) {
    if (ui::Text* text = refs_.get(label, labelField, gameObject())) {
        if (core::GameObject* container = text->gameObject().parent()) {
            container->setActive(true);
        } else {
            refs_.report(std::string(labelField) + " has no container", gameObject());
        }
    }
    if (core::GameObject* shown = refs_.get(panel, panelField, gameObject())) {
        shown->setActive(true);
        if (core::GameObject* first = refs_.child(*shown, 0, gameObject())) {
            if (auto* text = first->getComponent<ui::Text>()) {
                text->text = std::to_string(target);
            } else {
                refs_.report(std::string(panelField) + "'s first child has no text", gameObject());
            }
        }
    }
}

void CarBehavior::onUpdate() {
    if (ui::Text* text = refs_.get(driftText, "driftText", gameObject()))
        text->text = "Drift Point " + std::to_string(DriftCounter::Drift) + " / " + std::to_string(driftpoint);

    // The streak display is switched both ways here because Drift_Col can fall back to zero during
    // a run.
    if (core::GameObject* streak = refs_.get(driftCount, "driftCount", gameObject())) {
        if (DriftCounter::Drift_Col >= 1) {
            streak->setActive(true);
            if (core::GameObject* first = refs_.child(*streak, 0, gameObject())) {
                if (auto* text = first->getComponent<ui::Text>()) text->text = std::to_string(DriftCounter::Drift_Col);
            }
        } else {
            streak->setActive(false);
        }
    }

    if (ui::Text* text = refs_.get(flagText, "flagText", gameObject())) {
        if (flag >= 1) {
            text->text = "Flag Collect " + std::to_string(flag_collect) + " / " + std::to_string(flag);
        } else {
            text->gameObject().setActive(false);
        }
    }

    if (ui::Text* text = refs_.get(checkpointtext, "checkpointtext", gameObject())) {
        if (checkpoint >= 1) {
            text->text =
                "Checkpoint Collect " + std::to_string(checkpoint_collect) + " / " + std::to_string(checkpoint);
        } else {
            text->gameObject().setActive(false);
        }
    }

    // The bar is polled rather than tested in onContact(), so reaching zero counts as failure
    // whatever lowered it.
    if (ui::Slider* bar = refs_.get(health, "health", gameObject())) {
        if (bar->value() <= 0.0f && !car_destroyed) {
            lfail = true;
            showDestroyed();
        }
    }
}

// Leaves the last damage stage lit together with the children after it, up to kDestroyedChild, and
// turns the milder stages off.
void CarBehavior::showDestroyed() {
    core::GameObject* fire = refs_.get(Fire, "Fire", gameObject());
    if (!fire) return;
    for (int i = 0; i <= kDestroyedChild; ++i) {
        if (core::GameObject* c = refs_.child(*fire, static_cast<std::size_t>(i), gameObject()))
            c->setActive(i >= kStageCount - 1);
    }
}

// Shows exactly one stage child at a time. A health value outside the bands returns early, leaving
// the previous stage showing.
void CarBehavior::showStage(float h) {
    const int stage = stageFor(h);
    if (stage < 0) return;
    core::GameObject* fire = refs_.get(Fire, "Fire", gameObject());
    if (!fire) return;
    for (int i = 0; i < kStageCount; ++i) {
        if (core::GameObject* c = refs_.child(*fire, static_cast<std::size_t>(i), gameObject()))
            c->setActive(i == stage);
    }
}

// Each reported wall contact costs the level's healthval. The stage is chosen from the value read
// back from the bar, so it matches what the bar accepted: 85 less 10 shows stage 1.
void CarBehavior::onContact(core::GameObject& other) {
    if (!other.compareTag("wall")) return;
    ui::Slider* bar = refs_.get(health, "health", gameObject());
    if (!bar) return;
    bar->setValue(bar->value() - static_cast<float>(healthval));
    showStage(bar->value());
}

void CarBehavior::onTriggerEnter(core::GameObject& other) {
    // A collected object reads as destroyed at once; a second report of it before it leaves
    // the world must not count again.
    if (other.isDestroyed()) return;
    if (other.compareTag("flag")) {
        ++flag_collect;
        engine().destroy(other);
    } else if (other.compareTag("checkpoint")) {
        ++checkpoint_collect;
        engine().destroy(other);
    } else if (other.compareTag("health")) {
        heal(other);
    } else if (other.compareTag("finish")) {
        finish(other);
    }
}

// The pickup is used up even if the bar is missing. The steps below can chain: 10 becomes 80 and
// then 90, while 40 becomes 70, skips the +20 because 70 isn't below 70, and ends at 80. At 90 or
// more nothing is added.
void CarBehavior::heal(core::GameObject& pickup) {
    engine().destroy(pickup);
    ui::Slider* bar = refs_.get(health, "health", gameObject());
    if (!bar) return;
    // Each step sees the value the step before left (after the bar's clamping).
    if (bar->value() < 20.0f) bar->setValue(bar->value() + 70.0f);
    if (bar->value() < 50.0f) bar->setValue(bar->value() + 30.0f);
    if (bar->value() < 70.0f) bar->setValue(bar->value() + 20.0f);
    if (bar->value() < 90.0f) bar->setValue(bar->value() + 10.0f);
    const float h = bar->value();
    showStage(h);
    if (stageFor(h) == 0) core::Log::info(kClassName, "SMOKKKKKKKKKK");
}

void CarBehavior::finish(core::GameObject& line) {
    if (!LevelTable::row(GUIManager::currentLevel())) return;  // no level chosen: nothing
    // A target the level doesn't use is zero and so already met; beating a target counts as well
    // as matching it.
    const bool met = DriftCounter::Drift >= driftpoint && flag_collect >= flag && checkpoint_collect >= checkpoint;
    if (!met) {
        lfail_Target = true;
        return;
    }
    // One completion per run: crossing the line again must not pay the level a second time.
    if (!completionScheduled_) {
        completionScheduled_ = true;
        // The method is found by this string, so renaming l_com means changing it here too.
        invoke("l_com", kCompleteDelay);
    }
    // Reveals the finish line's first grandchild at once, without waiting for the delayed
    // completion; crossing again just sets it active again.
    if (core::GameObject* first = refs_.child(line, 0, gameObject()))
        if (core::GameObject* shown = refs_.child(*first, 0, gameObject())) shown->setActive(true);
}
