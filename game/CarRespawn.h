#pragma once

#include "platform/core/Bindings.h"
#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"
#include "platform/ui/Image.h"

#include <string>
#include <string_view>
#include <vector>

namespace core {
class Engine;
class GameObject;
}  // namespace core

// Puts its car back on the road when the player cannot carry on: off the road (every wheel on
// the ground on off-road ground), upside down, or stuck (driven but not moving) for a few
// seconds of game time, or at once when the player asks (ResetToRoad, or below the world).
// The car goes to the last respawn mark (RespawnMark) of the shown track that it passed,
// facing along the track, stopped, with a short fade from black; nothing else changes, so
// the run's drift points, flags, checkpoints and health carry on. Past the finish line it
// no longer steps in by itself.
class CarRespawn : public core::ScriptOf<CarRespawn> {
public:
    static constexpr std::string_view kClassName = "CarRespawn";
    static void bind(core::Bindings& b) { b.add("ResetToRoad", &CarRespawn::ResetToRoad); }

    float offRoadSeconds = 3.0f;
    float upsideDownSeconds = 2.5f;
    float stuckSeconds = 4.0f;
    // Below 3 km/h counts as not moving; throttle or brake past 0.1 as driven.
    float stuckKmh = 3.0f;
    float fadeSeconds = 0.6f;
    // A full-screen image shown black at a respawn and faded out; optional.
    core::Ref<ui::Image> fade;

    // Puts the car back now.
    void ResetToRoad();
    // Calls ResetToRoad on the shown car's script; false when no car is shown.
    static bool resetShownCar(core::Engine& engine);

    // How often the car was put back in this run, and why the last time ("off the road",
    // "upside down", "stuck", "reset", "fell").
    int respawns() const { return respawns_; }
    const std::string& lastReason() const { return lastReason_; }
    // The mark it would go back to now (its place in the track's order), -1 when none.
    int lastMark() const { return marks_.empty() ? -1 : static_cast<int>(last_); }

protected:
    void onFixedUpdate() override;
    void onUpdate() override;

private:
    bool findMarks();
    void followMarks();
    void respawn(const std::string& reason);

    std::vector<core::Ref<core::GameObject>> marks_;
    core::Ref<core::GameObject> finish_;
    std::size_t last_ = 0;
    bool finished_ = false;
    double lookAgainIn_ = 0.0;
    float offRoad_ = 0.0f;
    float upsideDown_ = 0.0f;
    float stuck_ = 0.0f;
    float fadeLeft_ = 0.0f;
    int respawns_ = 0;
    std::string lastReason_;
};
