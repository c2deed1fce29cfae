#include "platform/core/Component.h"

#include "platform/core/GameObject.h"

namespace core {

Transform& Component::transform() const { return owner_->transform(); }

bool Component::isDestroyed() const { return destroyed_ || owner_ == nullptr || owner_->isDestroyed(); }

}  // namespace core
