#pragma once

namespace core {

class Engine;

// The order in which systems take each of their turns in a frame, whatever order they were
// added in: the window's events first (so a press is handled in the frame it arrives), then
// the UI's pointer events and layout, physics and vehicles, the outside services, the mixer,
// drawing, and last the frame's statistics, which time everything before them.
enum class SystemPhase { Events, Ui, Simulation, Services, Audio, Render, Stats };

// A part of the engine that takes its turn in the frame: input and the UI's pointer events,
// physics, the camera, layout, rendering. Each hook runs at its place in Engine::frame, and
// within it systems run by phase, then by the order they were added with.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;

    virtual SystemPhase phase() const = 0;

    virtual void input(Engine& /*engine*/) {}
    // Once per fixed step, after the scripts' fixed steps: vehicles, the physics world, and
    // the contacts it collected.
    virtual void fixedStep(Engine& /*engine*/, double /*stepSeconds*/) {}
    virtual void lateStep(Engine& /*engine*/) {}
    // After a scene load has built the new scene.
    virtual void sceneLoaded(Engine& /*engine*/) {}
    virtual void layout(Engine& /*engine*/) {}
    virtual void render(Engine& /*engine*/) {}
};

}  // namespace core
