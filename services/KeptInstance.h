#pragma once

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"

#include <string>

// The one script of type T in the process: found among the loaded objects on first use, its
// object then kept across scene loads, and the same one returned until it is destroyed. Null,
// with a warning, when no loaded scene has one.
template <class T>
class KeptInstance {
public:
    static T* get(core::Engine& engine) {
        static core::Ref<T> instance;
        if (T* found = instance.get()) return found;
        T* found = engine.findObjectOfType<T>(true);
        if (!found) {
            core::Log::warning(T::kClassName, "no " + std::string(T::kClassName) + " in the loaded scenes");
            return nullptr;
        }
        instance = found;
        engine.keepAcrossLoads(found->gameObject());
        return found;
    }
};
