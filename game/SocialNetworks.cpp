#include "game/SocialNetworks.h"

void SocialNetworks::ShareURL(const std::string& title, const std::string& url) {
    instance = &sdk::Share::current();
    ShareClass = &typeid(*instance);
    instance->shareText(title + "\n" + url);
}
