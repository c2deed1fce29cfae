/*
 * Moves scripts through their life by passing raw pointers from list to list. Creation queues a
 * script in pendingStart_, runStarts moves it to running_ and to the list of each step it has, and
 * the three step passes share stepAll. Flags on the script itself record how far it has come, so
 * repeated calls do not repeat a hook. Hooks go through ScriptGuard and may change the object
 * tree, which is why tree walks use copies. Destroyed scripts must be purged before their memory
 * goes.
 */
#include "platform/core/ScriptRunner.h"

#include "platform/core/GameObject.h"
#include "platform/core/Script.h"
#include "platform/core/ScriptGuard.h"

#include <algorithm>

namespace core {

void ScriptRunner::activate(GameObject& root) {
    if (root.isDestroyed() || !root.activeInHierarchy()) return;
    // Copies: a create may add components or children, or hide what comes next.
    const std::vector<std::shared_ptr<Component>> components = root.components();
    for (const auto& c : components) {
        Script* s = c->asScript();
        if (s && !s->created_ && !c->isDestroyed() && root.activeInHierarchy()) create(*s);
    }
    const std::vector<std::shared_ptr<GameObject>> children = root.children();
    // A hook run since the copy was taken may have moved a child to another parent; such a child
    // is left alone here.
    for (const auto& child : children)
        if (child->parent() == &root) activate(*child);
}

void ScriptRunner::create(Script& script) {
    if (script.created_) return;
    // Set before onCreate runs, so a hook that activates its own object again does not create the
    // script twice.
    script.created_ = true;
    pendingStart_.push_back(&script);
    ScriptGuard::run(script, "create", [&script] { script.onCreate(); });
}

void ScriptRunner::runStarts() {
    batch_.clear();
    // Scripts created by an onStart land in the emptied pendingStart_, so they wait for the next
    // call and the loop's list does not grow.
    batch_.swap(pendingStart_);
    for (Script* s : batch_) {
        if (s->isDestroyed()) continue;
        if (!s->enabled() || !s->gameObject().activeInHierarchy()) {
            pendingStart_.push_back(s);  // starts once it is shown or enabled
            continue;
        }
        s->started_ = true;
        running_.push_back(s);
        // Joining happens before onStart is called, so the script is already in its step lists
        // while that hook runs.
        if (!s->noFixedStep_) fixedSteps_.push_back(s);
        if (!s->noFrameStep_) frameSteps_.push_back(s);
        if (!s->noLateStep_) lateSteps_.push_back(s);
        ScriptGuard::run(*s, "start", [s] { s->onStart(); });
    }
    batch_.clear();
}

template <class F>
void ScriptRunner::stepAll(std::vector<Script*>& list, bool Script::*none, const char* call, F&& step) {
    // Scripts join the lists only in runStarts, so a list does not grow under this loop.
    const std::size_t count = list.size();
    // Erasing inside the loop would shift the indices, so departures are only noted. If the second
    // of three scripts sets its flag while stepping, the third is still visited and the list
    // shrinks to two afterwards.
    bool left = false;
    for (std::size_t i = 0; i < count; ++i) {
        Script* s = list[i];
        if (s->*none || s->isDestroyed() || !s->enabled() || !s->gameObject().activeInHierarchy()) continue;
        ScriptGuard::run(*s, call, [&] { step(*s); });
        left = left || s->*none;
    }
    if (left) std::erase_if(list, [none](const Script* s) { return s->*none; });
}

void ScriptRunner::runFixedSteps() {
    stepAll(fixedSteps_, &Script::noFixedStep_, "fixed step", [](Script& s) { s.onFixedUpdate(); });
}

void ScriptRunner::runFrameSteps() {
    stepAll(frameSteps_, &Script::noFrameStep_, "frame step", [](Script& s) { s.onUpdate(); });
}

void ScriptRunner::runLateSteps() {
    stepAll(lateSteps_, &Script::noLateStep_, "late step", [](Script& s) { s.onLateUpdate(); });
}

void ScriptRunner::deliverContact(Script& script, GameObject& other) {
    // Being created is enough: a contact can arrive before onStart, and the enabled state is not
    // checked.
    if (!script.created_ || script.isDestroyed()) return;
    ScriptGuard::run(script, "contact", [&] { script.onContact(other); });
}

void ScriptRunner::deliverTriggerEnter(Script& script, GameObject& other) {
    if (!script.created_ || script.isDestroyed()) return;
    ScriptGuard::run(script, "trigger enter", [&] { script.onTriggerEnter(other); });
}

void ScriptRunner::runDestroy(GameObject& root) {
    const std::vector<std::shared_ptr<GameObject>> children = root.children();
    for (const auto& child : children) runDestroy(*child);
    const std::vector<std::shared_ptr<Component>> components = root.components();
    for (const auto& c : components)
        if (Script* s = c->asScript()) runDestroy(*s);
}

void ScriptRunner::runDestroy(Script& script) {
    if (!script.created_ || script.destroyCalled_) return;
    // Marked first, so a script destroyed by itself and again with its object gets onDestroy once.
    script.destroyCalled_ = true;
    ScriptGuard::run(script, "destroy", [&script] { script.onDestroy(); });
}

void ScriptRunner::purgeDestroyed() {
    // Reads through every listed pointer, so the scripts must still be in memory.
    auto dead = [](const Script* s) { return s->isDestroyed(); };
    std::erase_if(pendingStart_, dead);
    std::erase_if(running_, dead);
    std::erase_if(fixedSteps_, dead);
    std::erase_if(frameSteps_, dead);
    std::erase_if(lateSteps_, dead);
}

// Only forgets the scripts; no onDestroy is called from here.
void ScriptRunner::clear() {
    pendingStart_.clear();
    running_.clear();
    fixedSteps_.clear();
    frameSteps_.clear();
    lateSteps_.clear();
    batch_.clear();
}

}  // namespace core
