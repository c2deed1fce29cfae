// What the engine's tasks need from <coroutine>. Natively this pins the standard header; the
// browser build runs the same tests on platform/compat/coroutine.
#include "platform/core/Task.h"

#include <gtest/gtest.h>

#include <coroutine>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Trace {
    std::vector<std::string> steps;
};

// Its destructor leaves a step in the trace, which shows when a coroutine frame gives up its
// locals. The frame holds only a reference, so the Trace must outlive it.
struct Local {
    Trace& trace;
    ~Local() { trace.steps.push_back("local freed"); }
};

core::Task twoWaits(Trace& trace) {
    Local local{trace};
    trace.steps.push_back("start");
    co_await core::Wait::seconds(0.5);
    trace.steps.push_back("after seconds");
    co_await core::Wait::nextFrame();
    trace.steps.push_back("after frame");
}

// Taking the pointer by value puts a copy in the coroutine frame, which raises the use count as
// soon as the task is made, before the body runs.
core::Task holds(std::shared_ptr<int> held) {
    co_await core::Wait::nextFrame();
    ++*held;
}

core::Task throwsAfterWait() {
    co_await core::Wait::nextFrame();
    throw std::runtime_error("task broke");
}

// release() hands the frame to the test, which then has to call destroy() itself. Each resume runs
// to the next co_await, where the promise holds the wait just asked for.
TEST(CompatCoroutine, TaskRunsToItsEndOneWaitAtATime) {
    Trace trace;
    core::Task task = twoWaits(trace);
    const core::Task::Handle h = task.release();
    ASSERT_TRUE(h);
    EXPECT_TRUE(trace.steps.empty()) << "a task waits for its first resume";

    h.resume();
    EXPECT_EQ(trace.steps, std::vector<std::string>{"start"});
    ASSERT_TRUE(h.promise().wait);
    EXPECT_EQ(h.promise().wait->kind(), core::Wait::Kind::Seconds);
    EXPECT_FALSE(h.done());

    h();
    EXPECT_EQ(h.promise().wait->kind(), core::Wait::Kind::NextFrame);
    h.resume();
    // At the end of the body the task stays suspended, so its promise can still be read. The
    // locals are already gone by then, which is why "local freed" comes before destroy().
    EXPECT_TRUE(h.done());
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"start", "after seconds", "after frame", "local freed"}));
    EXPECT_FALSE(h.promise().error);
    h.destroy();
}

// Destroying at the first wait runs the destructors of the live locals but none of the code after
// the wait, so "after seconds" must not appear.
TEST(CompatCoroutine, DestroyingASuspendedTaskFreesItsLocals) {
    Trace other;
    core::Task owned = twoWaits(other);
    core::Task::Handle h = owned.release();
    h.resume();
    h.destroy();
    EXPECT_EQ(other.steps, (std::vector<std::string>{"start", "local freed"}));

    // Never started: the Task frees its frame, and the frame's copy of the argument with it.
    const auto shared = std::make_shared<int>(7);
    {
        core::Task dropped = holds(shared);
        EXPECT_EQ(shared.use_count(), 2);
    }
    EXPECT_EQ(shared.use_count(), 1);
}

// The first resume only reaches the wait. The second one throws, yet the exception does not leave
// resume(): it ends the task and stays in the promise until rethrown.
TEST(CompatCoroutine, AnExceptionIsKeptInThePromise) {
    core::Task task = throwsAfterWait();
    const core::Task::Handle h = task.release();
    h.resume();
    EXPECT_FALSE(h.promise().error);
    h.resume();
    EXPECT_TRUE(h.done());
    ASSERT_TRUE(h.promise().error);
    EXPECT_THROW(std::rethrow_exception(h.promise().error), std::runtime_error);
    h.destroy();
}

// Only two frames exist here; the other handles are further names for them, so each frame is
// destroyed exactly once, through ha and generic.
TEST(CompatCoroutine, HandlesCompareConvertAndRoundTripThroughAddresses) {
    Trace trace;
    core::Task a = twoWaits(trace);
    core::Task b = twoWaits(trace);
    const core::Task::Handle ha = a.release();
    const core::Task::Handle hb = b.release();

    const std::coroutine_handle<> plain = ha;
    EXPECT_EQ(plain.address(), ha.address());
    EXPECT_TRUE(plain == ha);
    EXPECT_TRUE(ha != hb);
    // Handles have no set order, but of two different ones exactly one must be less.
    EXPECT_TRUE((ha < hb) != (hb < ha));
    EXPECT_EQ(std::hash<core::Task::Handle>()(ha), std::hash<void*>()(ha.address()));

    const auto back = core::Task::Handle::from_address(ha.address());
    EXPECT_EQ(&back.promise(), &ha.promise());
    EXPECT_EQ(core::Task::Handle::from_promise(ha.promise()), ha);

    core::Task::Handle empty;
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.address(), nullptr);
    empty = hb;
    EXPECT_TRUE(empty);

    // A handle without the promise type can still resume and destroy the frame, and hb sees the
    // progress made through it.
    std::coroutine_handle<> generic = std::coroutine_handle<>::from_address(hb.address());
    generic.resume();
    EXPECT_FALSE(hb.done());
    EXPECT_EQ(hb.promise().wait->kind(), core::Wait::Kind::Seconds);
    ha.destroy();
    generic.destroy();
}

// On this handle resume and destroy do nothing, so it may still be used after destroy(), unlike
// the handle of a real frame.
TEST(CompatCoroutine, TheNoOpCoroutineNeverEnds) {
    const std::noop_coroutine_handle noop = std::noop_coroutine();
    EXPECT_TRUE(noop);
    EXPECT_FALSE(noop.done());
    noop.resume();
    noop();
    noop.destroy();
    EXPECT_FALSE(noop.done());
    EXPECT_NE(std::coroutine_handle<>(noop).address(), nullptr);

    EXPECT_TRUE(std::suspend_never().await_ready());
    EXPECT_FALSE(std::suspend_always().await_ready());
}

}  // namespace
