#pragma once

#include "platform/core/Wait.h"

#include <coroutine>
#include <exception>
#include <optional>
#include <utility>

namespace core {

// The return type of a deferred task, a C++20 coroutine of a script:
//   core::Task MusicManager::loadLater() { co_await core::Wait::seconds(0.5); load(); }
//   startTask(loadLater());
// A Task does nothing until a script starts it; it can only co_await a Wait.
class Task {
public:
    struct promise_type {
        std::optional<Wait> wait;
        std::exception_ptr error;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        std::suspend_always await_transform(Wait w) {
            wait.emplace(std::move(w));
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (handle_) handle_.destroy();
    }

    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Task(Handle h) : handle_(h) {}
    Handle handle_;
};

}  // namespace core
