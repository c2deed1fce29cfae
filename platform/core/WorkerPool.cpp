#include "platform/core/WorkerPool.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace core {

WorkerPool& WorkerPool::files() {
    // One opening per core: a tagged track opens in well under a millisecond, so more threads
    // would only contend for the disk.
    static WorkerPool workers(std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 8));
    return workers;
}

WorkerPool& WorkerPool::downloads() {
    static WorkerPool workers(8);
    return workers;
}

WorkerPool& WorkerPool::copies() {
    // Two: one long copy does not hold up the next file of a folder, more only contend.
    static WorkerPool workers(2);
    return workers;
}

WorkerPool::WorkerPool(std::size_t maxThreads) : maxThreads_(std::max<std::size_t>(maxThreads, 1)) {
    // Workers log (a clip that cannot be decoded says why). Touching the log here builds its
    // state before this object, so it is torn down after the workers are joined.
    core::Log::stderrEnabled();
    threads_.reserve(maxThreads_);
    running_.reserve(maxThreads_);
}

WorkerPool::~WorkerPool() {
    std::deque<Job> dropped;
    std::vector<std::function<void()>> stops;
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        dropped.swap(queue_);
        for (const auto& stop : running_) {
            if (stop) stops.push_back(stop);
        }
    }
    wake_.notify_all();
    dropped.clear();
    for (const auto& stop : stops) stop();
    for (std::thread& t : threads_) t.join();
}

bool WorkerPool::run(std::function<void()> work, std::function<void()> stop) {
    {
        std::lock_guard lock(mutex_);
        if (quit_) return false;
        queue_.push_back(Job{std::move(work), std::move(stop)});
        if (queue_.size() > idle_ && threads_.size() < maxThreads_) {
            try {
                running_.emplace_back();
                threads_.emplace_back([this, slot = threads_.size()] { serve(slot); });
            } catch (const std::system_error&) {
                running_.pop_back();
                // The threads there are will get to the job; with none it would wait forever.
                if (threads_.empty()) {
                    queue_.pop_back();
                    return false;
                }
            }
        }
    }
    wake_.notify_one();
    return true;
}

std::size_t WorkerPool::threads() const {
    std::lock_guard lock(mutex_);
    return threads_.size();
}

void WorkerPool::serve(std::size_t slot) {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        wake_.wait(lock, [this] { return quit_ || !queue_.empty(); });
        --idle_;
        if (quit_) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        running_[slot] = std::move(job.stop);
        lock.unlock();
        job.work();
        job.work = nullptr;  // what it holds goes before the job counts as done
        lock.lock();
        running_[slot] = nullptr;
    }
}

}  // namespace core
