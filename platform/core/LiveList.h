#pragma once

#include "platform/core/Engine.h"

#include <algorithm>
#include <vector>

namespace core {

// How a LiveList closes the gap a leaving member leaves: Joined keeps the order they joined
// in; Any moves the last member into the gap, which is cheaper and reorders.
enum class LiveOrder { Joined, Any };

// The live components of one kind in one engine, so that the system that visits them every
// frame (the mixer its sources, the UI its canvases) need not walk every object. Members join
// once they have their object and leave when they go. Each engine keeps its own list, so
// engines on other threads never see it; it is used on its engine's thread only.
template <class T, LiveOrder Order = LiveOrder::Joined>
class LiveList {
public:
    static LiveList& of(Engine& engine) { return engine.fallback<LiveList>(); }

    void enrol(T& member) { members_.push_back(&member); }
    void leave(T& member) {
        const auto it = std::find(members_.begin(), members_.end(), &member);
        if (it == members_.end()) return;
        if constexpr (Order == LiveOrder::Any) {
            *it = members_.back();
            members_.pop_back();
        } else {
            members_.erase(it);
        }
    }
    const std::vector<T*>& members() const { return members_; }

private:
    std::vector<T*> members_;
};

}  // namespace core
