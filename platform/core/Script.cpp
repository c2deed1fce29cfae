/*
 * Forwards a script's requests to its engine's scheduler and task runner, passing the script
 * itself as owner. The engine is reached through the game object.
 */
#include "platform/core/Script.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Task.h"

namespace core {

Engine& Script::engine() const { return gameObject().engine(); }

GameTime& Script::time() const { return engine().time(); }

void Script::invoke(std::string_view operation, double delaySeconds) {
    Engine& e = engine();
    // The scheduler compares absolute times: a delay of 2 requested at game time 10 is due at 12.
    e.scheduler().add(*this, operation, e.time().time() + delaySeconds);
}

void Script::cancelInvoke(std::string_view operation) { engine().scheduler().cancel(*this, operation); }

bool Script::isInvoking(std::string_view operation) const { return engine().scheduler().isPending(*this, operation); }

TaskHandle Script::startTask(Task task) {
    Engine& e = engine();
    return e.tasks().start(*this, std::move(task), e.time().time(), e.time().frameCount());
}

void Script::stopAllTasks() { engine().tasks().stopAll(*this); }

}  // namespace core
