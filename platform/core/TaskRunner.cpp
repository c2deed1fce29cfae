/*
 * Resumes script coroutines and frees their frames. An entry is added by start, run to its first
 * wait, then polled by resumeReady until it finishes, fails or is stopped. Ending an entry only
 * empties its handle; compact erases it later, when no resume is on the stack, because resume
 * finds its entry by index.
 */
#include "platform/core/TaskRunner.h"

#include "platform/core/ScriptGuard.h"

#include <algorithm>

namespace core {

TaskRunner::~TaskRunner() { clear(); }

TaskHandle TaskRunner::start(Script& owner, Task task, double gameTime, std::uint64_t frame) {
    Task::Handle h = task.release();
    if (!h) return {};
    auto state = std::make_shared<TaskState>(TaskState::Waiting);
    entries_.push_back(Entry{Ref<Script>(owner), h, state});
    resume(entries_.size() - 1, owner, gameTime, frame);
    // The task may already be over: one that never waits returns a handle that reads Done.
    return TaskHandle(state);
}

void TaskRunner::resumeReady(double gameTime, std::uint64_t frame) {
    // Tasks started during the pass are appended beyond this count and so are not polled until the
    // next pass.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!entries_[i].handle) continue;
        Script* owner = entries_[i].owner.get();
        if (!owner) {
            end(entries_[i], TaskState::Cancelled);
            continue;
        }
        bool ready = false;
        Task::Handle h = entries_[i].handle;
        // A predicate is script code and may throw, so the check is guarded too and a throw fails
        // the task.
        const bool ok = ScriptGuard::run(
            *owner, "task wait", [&] { ready = !h.promise().wait || h.promise().wait->ready(gameTime, frame); });
        if (!ok) {
            end(entries_[i], TaskState::Failed);
            continue;
        }
        if (ready) resume(i, *owner, gameTime, frame);
    }
    if (resumeDepth_ == 0) compact();
}

void TaskRunner::resume(std::size_t index, Script& owner, double gameTime, std::uint64_t frame) {
    Task::Handle h = entries_[index].handle;
    // Lets go of the finished wait, with its predicate or request, before the body continues.
    h.promise().wait.reset();
    entries_[index].resuming = true;
    ++resumeDepth_;
    const bool ok = ScriptGuard::run(owner, "task", [h] {
        h.resume();
        // The coroutine machinery stores an exception instead of letting it out of resume(), so it
        // is rethrown here for the guard to see.
        if (std::exception_ptr error = std::exchange(h.promise().error, nullptr)) std::rethrow_exception(error);
    });
    --resumeDepth_;
    // The task may have started others, so the entry is looked up again.
    Entry& entry = entries_[index];
    entry.resuming = false;
    // Failure is tested before done(), since a coroutine that threw has also reached its end.
    if (!ok) {
        end(entry, TaskState::Failed);
    } else if (h.done()) {
        end(entry, TaskState::Done);
    } else if (entry.stopRequested) {
        end(entry, TaskState::Cancelled);
    } else {
        // Suspended but not done means it stopped at a co_await, which has filled the wait again.
        // Its time counts from this pass.
        h.promise().wait->arm(gameTime, frame);
    }
}

void TaskRunner::end(Entry& entry, TaskState state) {
    if (!entry.handle) return;
    if (entry.resuming) {
        entry.stopRequested = true;
        return;
    }
    // Destroying the frame also destroys the coroutine's locals. The shared state outlives the
    // entry, so handles can still read the outcome.
    entry.handle.destroy();
    entry.handle = {};
    *entry.state = state;
}

void TaskRunner::compact() {
    std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
}

void TaskRunner::stop(const TaskHandle& task) {
    for (Entry& e : entries_)
        if (e.handle && task.sameTask(TaskHandle(e.state))) end(e, TaskState::Cancelled);
    if (resumeDepth_ == 0) compact();
}

void TaskRunner::stopAll(const Script& owner) {
    for (Entry& e : entries_)
        if (e.handle && e.owner.get() == &owner) end(e, TaskState::Cancelled);
    if (resumeDepth_ == 0) compact();
}

void TaskRunner::dropDestroyedOwners() {
    for (Entry& e : entries_)
        if (e.handle && !e.owner.get()) end(e, TaskState::Cancelled);
    if (resumeDepth_ == 0) compact();
}

void TaskRunner::clear() {
    for (Entry& e : entries_) end(e, TaskState::Cancelled);
    compact();
}

std::size_t TaskRunner::size() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.handle; }));
}

}  // namespace core
