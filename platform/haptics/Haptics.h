#pragma once

#include "platform/haptics/Rumble.h"

#include <cstdint>
#include <memory>

namespace core {
class Engine;
}

namespace haptics {

// The game's vibration: pulse() shakes the player's devices (through a Rumble), or, without
// one (headless runs, tests), only counts. While switched off nothing is played or counted.
// Main thread only.
class Haptics {
public:
    // The longest pulse, so that a bad length never leaves a pad buzzing.
    static constexpr double kLongestSeconds = 2.0;

    explicit Haptics(std::unique_ptr<Rumble> rumble = nullptr);

    // The haptics provided to the engine (engine.provide<Haptics>), else the engine's own,
    // which only counts.
    static Haptics& of(core::Engine& engine);

    void setEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }

    // strength is clamped to 0..1 and seconds to 0..kLongestSeconds; a pulse of no strength or
    // no length (or not a number) is none.
    void pulse(float strength, double seconds);

    // The pulses played so far, and the strength of the last.
    std::uint64_t pulses() const { return pulses_; }
    float lastStrength() const { return lastStrength_; }

private:
    std::unique_ptr<Rumble> rumble_;
    bool enabled_ = true;
    std::uint64_t pulses_ = 0;
    float lastStrength_ = 0.0f;
};

}  // namespace haptics
