/*
 * Cancelling takes the lock, so it waits out a post in progress.
 */
#include "platform/core/WorkHandoff.h"

namespace core {

void WorkHandoff::cancel() {
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    stop_.store(true, std::memory_order_relaxed);
}

}  // namespace core
