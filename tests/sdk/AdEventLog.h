#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sdk_test {

// What an ad network told the test, from whichever thread it told it.
class AdEventLog {
public:
    void add(const std::string& event) {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
        threads_.push_back(std::this_thread::get_id());
    }
    // The events so far, cleared.
    std::vector<std::string> take() {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        out.swap(events_);
        return out;
    }
    // True when no event so far came on `thread`.
    bool noneOn(std::thread::id thread) const {
        std::lock_guard lock(mutex_);
        for (const auto& t : threads_)
            if (t == thread) return false;
        return !threads_.empty();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
    std::vector<std::thread::id> threads_;
};

}  // namespace sdk_test
