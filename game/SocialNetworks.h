#pragma once

#include "platform/sdk/Share.h"

#include <string>
#include <typeinfo>

namespace core {
class Engine;
}

// Sharing through the platform's share sheet: a title and a link handed over as one text.
class SocialNetworks {
public:
    // The share service in use and its kind, taken afresh on every share (the service may be
    // swapped while the game runs); only ShareURL reads them.
    static inline const std::type_info* ShareClass = nullptr;
    static inline sdk::Share* instance = nullptr;

    // Shares title + "\n" + url through the engine's share service.
    static void ShareURL(core::Engine& engine, const std::string& title, const std::string& url);
};
