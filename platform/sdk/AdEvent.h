#pragma once

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace sdk {

// One event of an ad network: handlers attach from any thread and stay; raising calls each
// once, outside the lock, so that a handler may attach another or load the next ad.
template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;

    void add(Handler h) {
        std::lock_guard lock(mutex_);
        handlers_.push_back(std::move(h));
    }
    void raise(const Args&... args) const {
        std::vector<Handler> now;
        {
            std::lock_guard lock(mutex_);
            now = handlers_;
        }
        for (const Handler& h : now) h(args...);
    }

private:
    mutable std::mutex mutex_;
    std::vector<Handler> handlers_;
};

}  // namespace sdk
