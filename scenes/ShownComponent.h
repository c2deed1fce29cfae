#pragma once

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

// The shown object's component of type T (only the chosen car is shown), found once and kept
// while it stays shown: a search of the whole scene every frame costs more than a HUD.
template <class T>
class ShownComponent {
public:
    T* get(const core::Engine& engine) {
        T* found = kept_.get();
        if (!found || !found->gameObject().activeInHierarchy()) {
            kept_ = engine.findObjectOfType<T>();
            found = kept_.get();
        }
        return found;
    }

private:
    core::Ref<T> kept_;
};
