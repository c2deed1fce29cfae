/*
 * A first-in, first-out queue of weakly held sprites; each call locks the mutex, so threads can
 * add while another takes.
 */
#include "platform/ui/SpritePrefetch.h"

namespace ui {

SpritePrefetch& SpritePrefetch::shared() {
    static SpritePrefetch list;
    return list;
}

void SpritePrefetch::want(const std::shared_ptr<const Sprite>& sprite, bool mipmaps) {
    if (!sprite) return;
    std::lock_guard lock(mutex_);
    queue_.push_back({sprite, mipmaps});
}

SpritePrefetch::Wanted SpritePrefetch::next() {
    std::lock_guard lock(mutex_);
    // One call may discard several dead entries before it reaches a live one; until then pending
    // still counts them.
    while (!queue_.empty()) {
        Wanted w = std::move(queue_.front());
        queue_.pop_front();
        if (!w.sprite.expired()) return w;
    }
    return {};
}

std::size_t SpritePrefetch::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void SpritePrefetch::clear() {
    std::lock_guard lock(mutex_);
    queue_.clear();
}

}  // namespace ui
