#pragma once

#include "platform/core/MainThreadQueue.h"

#include <atomic>
#include <mutex>

namespace core {

// How a job on a worker thread hands its outcome to the main thread without ever reaching a
// request that was cancelled meanwhile: the outcome is posted only under the lock and while
// not cancelled, so once cancel() has taken the lock the queue is never touched for it again.
class WorkHandoff {
public:
    // Any thread: tell the work to stop soon and drop whatever it would post.
    void cancel();
    // Any thread: whether the work should stop (cheap; read in loops and callbacks).
    bool stopRequested() const { return stop_.load(std::memory_order_relaxed); }

    // Worker thread: posts `job` unless cancelled; false (nothing posted) when cancelled.
    template <class Job>
    bool post(MainThreadQueue& queue, Job&& job) {
        std::lock_guard lock(mutex_);
        if (cancelled_) return false;
        queue.post(std::forward<Job>(job));
        return true;
    }

private:
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    bool cancelled_ = false;
};

}  // namespace core
