#pragma once

namespace core {

class Engine;

// A part of the engine that takes its turn in the frame: input and the UI's pointer events,
// physics, the camera, layout, rendering. Each hook runs at its place in Engine::frame.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;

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
