#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace audio {

// The threads that run audio load requests, one per request, so that a stalled download holds
// up no other load. Finished threads are joined when the next one starts. At exit the
// remaining ones are told to stop and joined, so that no worker outlives the statics it uses.
class LoadWorkers {
public:
    static LoadWorkers& instance();

    // Runs `work` on a new thread. `stop` is called instead of waiting it out when the thread
    // is still running at exit; it must make `work` return soon. False when no thread could be
    // started (nothing runs then).
    bool run(std::function<void()> work, std::function<void()> stop);

    ~LoadWorkers();
    LoadWorkers(const LoadWorkers&) = delete;
    LoadWorkers& operator=(const LoadWorkers&) = delete;

private:
    LoadWorkers();
    void joinFinished();  // under mutex_

    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
        std::function<void()> stop;
    };

    std::mutex mutex_;
    std::vector<Worker> workers_;
};

}  // namespace audio
