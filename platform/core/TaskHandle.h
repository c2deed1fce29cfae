#pragma once

#include <memory>

namespace core {

enum class TaskState { Waiting, Done, Failed, Cancelled };

// Asks after a deferred task that was started; empty handles read as Cancelled.
class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(std::shared_ptr<TaskState> state) : state_(std::move(state)) {}

    TaskState state() const { return state_ ? *state_ : TaskState::Cancelled; }
    bool running() const { return state() == TaskState::Waiting; }
    bool finished() const { return !running(); }
    bool sameTask(const TaskHandle& other) const { return state_ && state_ == other.state_; }

private:
    std::shared_ptr<TaskState> state_;
};

}  // namespace core
