/*
 * Runs posted jobs one at a time on a thread of its own, ordered by due time. post() queues a job,
 * and run() sleeps until the first is due. flush() and finish() block the caller by queueing a
 * marker job and waiting for it. A registry of live workers lets flushAll() and finishAll() reach
 * them.
 */
#include "platform/sdk/AdWorker.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <exception>
#include <future>
#include <iterator>
#include <vector>

namespace sdk {

namespace {

std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}
std::vector<AdWorker*>& registry() {
    static std::vector<AdWorker*> workers;
    return workers;
}

}  // namespace

// run() may start before this body does, so thread_ must be declared after the members run() uses.
AdWorker::AdWorker(std::string name) : name_(std::move(name)), thread_([this] { run(); }) {
    std::lock_guard lock(registryMutex());
    registry().push_back(this);
}

AdWorker::~AdWorker() {
    {
        std::lock_guard lock(registryMutex());
        std::erase(registry(), this);
    }
    {
        std::lock_guard lock(mutex_);
        // Jobs still queued are dropped; one already running ends before join() returns.
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void AdWorker::post(double delaySeconds, Job job) {
    const auto due = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(std::max(0.0, delaySeconds)));
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        // Equal keys go after the ones already there, so same-time jobs keep their order.
        jobs_.emplace(due, std::move(job));
    }
    wake_.notify_all();
}

void AdWorker::flush() {
    // On the worker's own thread the marker could never run, and the wait would not end.
    if (onThisThread()) return;
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    post(0, [done] { done->set_value(); });
    finished.wait();
}

void AdWorker::finish() {
    if (onThisThread()) return;
    double delay = 0;
    {
        std::lock_guard lock(mutex_);
        // The last key is the latest due time; a delay already past is raised to 0 by post().
        if (!jobs_.empty()) delay = std::chrono::duration<double>(std::prev(jobs_.end())->first - Clock::now()).count();
    }
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    // Lands after the last job there: equal due times keep their order.
    post(delay, [done] { done->set_value(); });
    finished.wait();
}

void AdWorker::finishAll() {
    std::lock_guard lock(registryMutex());
    for (AdWorker* w : registry()) w->finish();
}

void AdWorker::flushAll() {
    std::lock_guard lock(registryMutex());
    for (AdWorker* w : registry()) w->flush();
}

void AdWorker::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (jobs_.empty()) {
            wake_.wait(lock);
            continue;
        }
        const auto due = jobs_.begin()->first;
        if (Clock::now() < due) {
            // A job posted meanwhile wakes this early, and the loop looks again for the first one.
            wake_.wait_until(lock, due);
            continue;
        }
        Job job = std::move(jobs_.begin()->second);
        jobs_.erase(jobs_.begin());
        // Released so that the job itself can call post().
        lock.unlock();
        try {
            job();
        } catch (const std::exception& e) {
            core::Log::error("ADS", name_ + ": an event handler failed: " + e.what());
        } catch (...) {
            core::Log::error("ADS", name_ + ": an event handler failed");
        }
        lock.lock();
    }
}

}  // namespace sdk
