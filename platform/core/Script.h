#pragma once

#include "platform/core/Component.h"
#include "platform/core/TaskHandle.h"

#include <string>
#include <string_view>

namespace core {

class Engine;
class GameObject;
class GameTime;
class Task;

// A script is a component with behaviour. The engine calls it in this order:
//
//   onCreate       once, when its object first becomes active in the hierarchy: at scene load
//                  for objects that are active then, at the first activation for hidden ones,
//                  at once for a script added to an active object of a running scene;
//   onStart        once, before its first frame step, after every create of that frame
//                  (a script created during a frame starts and steps from the next frame);
//   onFixedUpdate  every physics step, before the physics world steps;
//   onContact / onTriggerEnter
//                  after the physics step, once per pair per step, with the other object;
//   onUpdate       every frame while its object is active in the hierarchy and it is enabled;
//   onLateUpdate   after the scheduled calls and deferred tasks of the frame;
//   onDestroy      when its object is destroyed, children before parents; only for scripts
//                  whose onCreate ran.
//
// A script on a hidden object runs none of these until the object is shown; a disabled script
// is created but neither starts nor steps until it is enabled. Hiding stops the steps but not
// the script's scheduled calls or deferred tasks; destroying the object ends both.
// Every call runs inside ScriptGuard.
class Script : public Component {
public:
    // The class name used by bindings ("Class.operation"); ScriptOf writes it.
    virtual std::string_view className() const = 0;
    Script* asScript() override { return this; }

    bool created() const { return created_; }
    bool started() const { return started_; }

    Engine& engine() const;
    GameTime& time() const;

    // Runs the bound operation `operation` of this script once, after `delaySeconds` of game
    // time.
    void invoke(std::string_view operation, double delaySeconds);
    void cancelInvoke(std::string_view operation = {});
    bool isInvoking(std::string_view operation) const;

    // Runs the task at once up to its first wait; it then continues on later frames.
    TaskHandle startTask(Task task);
    void stopAllTasks();

protected:
    Script() = default;
    Script(const Script& other) : Component(other) {}

    // For classes that know at compile time which steps they lack (ScriptOf).
    void withoutSteps(bool fixed, bool frame, bool late) {
        noFixedStep_ = fixed;
        noFrameStep_ = frame;
        noLateStep_ = late;
    }

    virtual void onCreate() {}
    virtual void onStart() {}
    // The steps a script does not override mark it as having none, so that it leaves that
    // step's list: a thousand playlist rows with no frame work cost nothing per frame.
    virtual void onFixedUpdate() { noFixedStep_ = true; }
    virtual void onUpdate() { noFrameStep_ = true; }
    virtual void onLateUpdate() { noLateStep_ = true; }
    virtual void onContact(GameObject& /*other*/) {}
    virtual void onTriggerEnter(GameObject& /*other*/) {}
    virtual void onDestroy() {}

private:
    friend class ScriptRunner;

    bool created_ = false;
    bool started_ = false;
    bool destroyCalled_ = false;
    bool noFixedStep_ = false;
    bool noFrameStep_ = false;
    bool noLateStep_ = false;
};

}  // namespace core
