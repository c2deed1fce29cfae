/*
 * Sends a title and a link, joined by a newline, to the engine's share service.
 */
#include "game/SocialNetworks.h"

void SocialNetworks::ShareURL(core::Engine& engine, const std::string& title, const std::string& url) {
    instance = &sdk::Share::of(engine);
    ShareClass = &typeid(*instance);
    instance->shareText(title + "\n" + url);
}
