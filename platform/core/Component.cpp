/*
 * Covers what a component asks of its owner: without one, transform() must not be called and
 * isDestroyed() reads true.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"

namespace core {

Transform& Component::transform() const { return owner_->transform(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (owner_) owner_->tellWatcher();
}

bool Component::isDestroyed() const { return destroyed_ || owner_ == nullptr || owner_->isDestroyed(); }

}  // namespace core
