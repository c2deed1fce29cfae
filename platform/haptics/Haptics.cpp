/*
 * Filters each pulse request down to a finite, clamped, non-empty one, counts it, and passes it to
 * the Rumble if there is one.
 */
#include "platform/haptics/Haptics.h"

#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>

namespace haptics {

Haptics::Haptics(std::unique_ptr<Rumble> rumble) : rumble_(std::move(rumble)) {}

Haptics& Haptics::of(core::Engine& engine) {
    if (Haptics* provided = engine.service<Haptics>()) return *provided;
    return engine.fallback<Haptics>();
}

void Haptics::pulse(float strength, double seconds) {
    // Checked before clamping, because std::clamp lets NaN through.
    if (!enabled_ || !std::isfinite(strength) || !std::isfinite(seconds)) return;
    strength = std::clamp(strength, 0.0f, 1.0f);
    seconds = std::clamp(seconds, 0.0, kLongestSeconds);
    const int milliseconds = static_cast<int>(std::lround(seconds * 1000.0));
    // Tested after rounding: 0.0004 seconds becomes 0 milliseconds and is not counted.
    if (strength <= 0.0f || milliseconds <= 0) return;
    ++pulses_;
    lastStrength_ = strength;
    if (rumble_) rumble_->play(strength, milliseconds);
}

}  // namespace haptics
