#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace sdk {

// The thread of one simulated ad network: it runs the network's jobs (load answers, events)
// in the order they fall due, the way a real network raises its events on a thread of its
// own. Jobs still waiting when the worker goes are dropped; the thread is joined.
class AdWorker {
public:
    using Job = std::function<void()>;

    explicit AdWorker(std::string name);
    ~AdWorker();
    AdWorker(const AdWorker&) = delete;
    AdWorker& operator=(const AdWorker&) = delete;

    // Any thread. Jobs due at the same moment run in the order posted.
    void post(double delaySeconds, Job job);
    // Blocks until every job already due has run. Not from a worker thread.
    void flush();
    // flush() on every worker of the process: automation and tests use it to wait for the
    // events an ad has already caused, without waiting on any clock.
    static void flushAll();
    // Blocks until every job posted so far has run, those due later included (real time
    // passes). Not from a worker thread.
    void finish();
    // finish() on every worker of the process: automation waits out the networks' delays.
    static void finishAll();

    bool onThisThread() const { return std::this_thread::get_id() == thread_.get_id(); }
    const std::string& name() const { return name_; }

private:
    using Clock = std::chrono::steady_clock;
    void run();

    std::string name_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::multimap<Clock::time_point, Job> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace sdk
