#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace core {

// A bounded pool of threads for background file work. Jobs run in the order they were queued,
// so a playlist of hundreds of tracks loads its first track first and never makes more than
// maxThreads() threads; threads are started only while jobs wait and none is idle. Opening
// local files, downloads and copies have a pool each, so that a stalled download or a long
// copy holds up no track opening.
// At exit the running jobs are told to stop, the queued ones are dropped without running,
// and every thread is joined, so that no worker outlives the statics it uses.
class WorkerPool {
public:
    // Opening local files: short jobs, disk and CPU.
    static WorkerPool& files();
    // Downloads: mostly waiting on the network.
    static WorkerPool& downloads();
    // Copying imported files into the data folder: long, disk-bound jobs.
    static WorkerPool& copies();

    explicit WorkerPool(std::size_t maxThreads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Any thread. Queues `work`. `stop` is called instead of waiting it out when the job is
    // still running at exit; it must make `work` return soon. False when the pool has no thread
    // and none could be started (nothing runs then).
    bool run(std::function<void()> work, std::function<void()> stop);

    std::size_t maxThreads() const { return maxThreads_; }
    // Threads started so far.
    std::size_t threads() const;

private:
    struct Job {
        std::function<void()> work;
        std::function<void()> stop;
    };

    void serve(std::size_t slot);

    const std::size_t maxThreads_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    std::vector<std::thread> threads_;
    std::vector<std::function<void()>> running_;  // the stop call of each thread's job, if any
    std::size_t idle_ = 0;
    bool quit_ = false;
};

}  // namespace core
