#pragma once

#include "platform/core/Engine.h"

namespace core {

// A component that is its engine's service of type T while it lives: provide() once it is
// made, and it withdraws itself when it goes. A clone's copy provides nothing.
template <class T>
class Provision {
public:
    Provision() = default;
    Provision(const Provision&) {}
    Provision& operator=(const Provision&) = delete;
    ~Provision() {
        if (engine_) engine_->withdraw<T>(*impl_);
    }

    void provide(Engine& engine, T& impl) {
        engine_ = &engine;
        impl_ = &impl;
        engine.provide<T>(impl);
    }

private:
    Engine* engine_ = nullptr;
    T* impl_ = nullptr;
};

}  // namespace core
