#include "platform/audio/LoadWorkers.h"

#include "platform/core/Log.h"

#include <system_error>
#include <utility>

namespace audio {

LoadWorkers& LoadWorkers::instance() {
    static LoadWorkers workers;
    return workers;
}

LoadWorkers::LoadWorkers() {
    // Workers log (a clip that cannot be decoded says why). Touching the log here builds its
    // state before this object, so it is torn down after the workers are joined.
    core::Log::stderrEnabled();
}

LoadWorkers::~LoadWorkers() {
    std::vector<Worker> left;
    {
        std::lock_guard lock(mutex_);
        left.swap(workers_);
    }
    for (Worker& w : left) {
        if (!w.finished->load()) w.stop();
    }
    for (Worker& w : left) w.thread.join();
}

bool LoadWorkers::run(std::function<void()> work, std::function<void()> stop) {
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::lock_guard lock(mutex_);
    joinFinished();
    workers_.reserve(workers_.size() + 1);  // a started thread must find its place
    try {
        std::thread thread([work = std::move(work), finished]() mutable {
            work();
            work = nullptr;  // what it holds goes before the thread counts as finished
            finished->store(true);
        });
        workers_.push_back(Worker{std::move(thread), std::move(finished), std::move(stop)});
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void LoadWorkers::joinFinished() {
    std::erase_if(workers_, [](Worker& w) {
        if (!w.finished->load()) return false;
        w.thread.join();
        return true;
    });
}

}  // namespace audio
