#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace core {

// The one door from other threads (decoders, downloads, ad networks) into the game: they
// post jobs here and the main thread runs them at the top of the next frame. Nothing else
// is shared across threads.
class MainThreadQueue {
public:
    using Job = std::function<void()>;

    // Any thread.
    void post(Job job);
    // Main thread: runs the jobs posted before the call, each inside the error guard; jobs
    // posted while they run wait for the next drain. Returns how many ran.
    int drain();
    std::size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<Job> jobs_;
    std::vector<Job> running_;
};

}  // namespace core
