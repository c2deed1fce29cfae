#pragma once

#include <vector>

namespace core {

class GameObject;
class Script;

// Drives the script lifecycle described in Script.h: which scripts have been created, which
// wait for their start, which step. Lists hold raw pointers that are purged in the destroy
// phase, before any object is freed.
class ScriptRunner {
public:
    // Creates every script of the subtree that is active in the hierarchy and not yet
    // created, parents before children, components in order.
    void activate(GameObject& root);
    void create(Script& script);

    void runStarts();
    void runFixedSteps();
    void runFrameSteps();
    void runLateSteps();

    // Physics hands over contacts after its step.
    void deliverContact(Script& script, GameObject& other);
    void deliverTriggerEnter(Script& script, GameObject& other);

    // onDestroy of the subtree, children first; only scripts that were created.
    void runDestroy(GameObject& root);
    void runDestroy(Script& script);
    void purgeDestroyed();
    void clear();

    std::size_t runningCount() const { return running_.size(); }
    std::size_t pendingStartCount() const { return pendingStart_.size(); }
    // Scripts still visited each frame for their frame step.
    std::size_t frameSteppingCount() const { return frameSteps_.size(); }

private:
    template <class F>
    void stepAll(std::vector<Script*>& list, bool Script::*none, const char* call, F&& step);

    std::vector<Script*> pendingStart_;
    std::vector<Script*> running_;
    // The running scripts that still have that step (see Script: a step never overridden
    // leaves its list the first time it runs).
    std::vector<Script*> fixedSteps_;
    std::vector<Script*> frameSteps_;
    std::vector<Script*> lateSteps_;
    std::vector<Script*> batch_;
};

}  // namespace core
