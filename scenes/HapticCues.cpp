/*
 * Compares the health bar and the two result panels with what the last update saw, and pulses only
 * on a change; onStart must set those baselines before the first onUpdate.
 */
#include "scenes/HapticCues.h"

#include "platform/core/Engine.h"
#include "platform/haptics/Haptics.h"

#include <algorithm>

// Losing 14 gives 0.4; losing 5 gives 0.14, which is lifted to 0.25.
float HapticCues::hitStrength(float lost) { return std::clamp(lost / kFullHit, kLightest, 1.0f); }

bool HapticCues::shown(const core::Ref<core::GameObject>& panel) const {
    const core::GameObject* p = panel.get();
    return p && p->activeInHierarchy();
}

// A panel already showing, or a bar already low, sets off no pulse.
void HapticCues::onStart() {
    if (const ui::Slider* bar = health.get()) lastHealth_ = bar->value();
    completeShown_ = shown(completePanel);
    failShown_ = shown(failPanel);
}

void HapticCues::onUpdate() {
    haptics::Haptics& haptics = haptics::Haptics::of(engine());
    if (const ui::Slider* bar = health.get()) {
        // Only a wall lowers the health; a pickup or a restart raises it.
        const float lost = lastHealth_ - bar->value();
        if (lost > 0.0f) haptics.pulse(hitStrength(lost), kHitSeconds);
        lastHealth_ = bar->value();
    }
    const double now = time().realTime();
    const bool complete = shown(completePanel);
    if (complete && !completeShown_) {
        haptics.pulse(0.6f, kShortSeconds);
        // Due 0.22 s after the first pulse began, so 0.10 s of stillness separates the two.
        secondPulseAt_ = now + kBetweenSeconds;
    }
    completeShown_ = complete;
    if (secondPulseAt_ && now >= *secondPulseAt_) {
        haptics.pulse(0.6f, kShortSeconds);
        secondPulseAt_.reset();
    }
    const bool failed = shown(failPanel);
    if (failed && !failShown_) haptics.pulse(1.0f, kLongSeconds);
    failShown_ = failed;
}
