/*
 * Posting and running use separate vectors: post appends under the mutex, and drain swaps the
 * batch out before running it.
 */
#include "platform/core/MainThreadQueue.h"

#include "platform/core/ScriptGuard.h"

namespace core {

void MainThreadQueue::post(Job job) {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
}

int MainThreadQueue::drain() {
    {
        std::lock_guard lock(mutex_);
        // The lock ends with this block, so a job can call post without deadlocking.
        running_.swap(jobs_);
    }
    int ran = 0;
    for (Job& job : running_) {
        if (job) ScriptGuard::run("main-thread queue", "", "posted job", job);
        ++ran;
    }
    running_.clear();
    return ran;
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

}  // namespace core
