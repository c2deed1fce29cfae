#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Script.h"
#include "platform/core/Task.h"
#include "platform/core/TaskHandle.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace core {

// Runs the deferred tasks of scripts. A task belongs to its script: when the script's object
// is destroyed the task ends (its coroutine frame is freed before the object is). Tasks
// resume on the main thread in the task pass of the frame, in the order they were started;
// a task started during the pass waits for the next one.
class TaskRunner {
public:
    TaskRunner() = default;
    ~TaskRunner();
    TaskRunner(const TaskRunner&) = delete;
    TaskRunner& operator=(const TaskRunner&) = delete;

    // Runs the task at once up to its first wait.
    TaskHandle start(Script& owner, Task task, double gameTime, std::uint64_t frame);
    void resumeReady(double gameTime, std::uint64_t frame);

    void stop(const TaskHandle& task);
    void stopAll(const Script& owner);
    void dropDestroyedOwners();
    void clear();

    std::size_t size() const;

private:
    struct Entry {
        Ref<Script> owner;
        Task::Handle handle;
        std::shared_ptr<TaskState> state;
        // Set while its coroutine runs: it cannot be freed from inside itself, so a stop
        // is carried out when it suspends.
        bool resuming = false;
        bool stopRequested = false;
    };

    void resume(std::size_t index, Script& owner, double gameTime, std::uint64_t frame);
    void end(Entry& entry, TaskState state);
    void compact();

    std::vector<Entry> entries_;
    int resumeDepth_ = 0;  // tasks can start tasks, so resumes nest
};

}  // namespace core
