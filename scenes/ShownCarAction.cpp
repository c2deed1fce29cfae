/*
 * Splits `operation` at its first dot, looks through the shown car's own components for a live
 * script of that class, and invokes the rest of the string on it by name.
 */
#include "scenes/ShownCarAction.h"

#include "game/CarBehavior.h"
#include "platform/core/Bindings.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

void ShownCarAction::Run() {
    const auto dot = operation.find('.');
    if (dot == std::string::npos) {
        core::Log::error(kClassName,
                         "'" + operation + "' on '" + gameObject().name() + "' is not of the form Class.operation");
        return;
    }
    // Only the chosen car is shown, so the first shown car script is on it.
    const CarBehavior* car = engine().findObjectOfType<CarBehavior>();
    // With no car on show the press is ignored, without a warning.
    if (!car) return;
    const std::string_view className = std::string_view(operation).substr(0, dot);
    for (const auto& c : car->gameObject().components()) {
        // Returning right after the call ends the walk, so the operation may alter the car's
        // components.
        if (core::Script* s = c->asScript(); s && !s->isDestroyed() && s->className() == className) {
            engine().bindings().invoke(*s, std::string_view(operation).substr(dot + 1));
            return;
        }
    }
    if (!warned_) {
        warned_ = true;
        core::Log::warning(kClassName, "the shown car '" + car->gameObject().name() + "' has no " +
                                           std::string(className) + " script, so '" + gameObject().name() +
                                           "' does nothing");
    }
}
