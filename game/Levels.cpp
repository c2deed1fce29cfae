/*
 * Logs a line on touching an object tagged finish.
 */
#include "game/Levels.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

void Levels::onContact(core::GameObject& other) {
    if (other.compareTag("finish")) core::Log::info(kClassName, "Level complete");
}
