/*
 * Checks coroutine tasks that belong to a script: when they run, what they wait for and what ends
 * them. A task runs at once up to its first wait, and frames resume it when game time, a predicate
 * or a request allows. It ends by finishing, by throwing, by being stopped, or with its owner or
 * scene. The tests watch this from outside through plain variables passed by reference, which must
 * outlive the task, and through a sentinel that shows when the coroutine's locals are gone.
 */
#include "tests/core/Recorder.h"
#include "tests/support/EngineFixture.h"

#include "platform/core/Request.h"
#include "platform/core/Scene.h"
#include "platform/core/Task.h"

#include <atomic>
#include <stdexcept>

namespace {

// Sets its flag when the coroutine frame holding it is freed.
struct FrameSentinel {
    // Points into the test's own Progress, since the sentinel itself vanishes together with the
    // coroutine.
    bool* freed;
    ~FrameSentinel() { *freed = true; }
};

struct Progress {
    int step = 0;
    bool frameFreed = false;
};

core::Task stepsThroughWaits(Progress& p) {
    // Destroyed when the body finishes, or along with the suspended coroutine if the task is
    // cancelled at a wait. Either way frameFreed becomes true.
    FrameSentinel sentinel{&p.frameFreed};
    p.step = 1;
    co_await core::Wait::seconds(1.0);
    p.step = 2;
    co_await core::Wait::nextFrame();
    p.step = 3;
}

class FlagRequest : public core::Request {
public:
    std::atomic<bool> done{false};
    // Goes by the flag alone, so a test decides in which frame the request counts as finished.
    bool isDone() const override { return done; }
};

class Tasks : public testing_support::EngineFixture {
protected:
    Recorder& owner(const char* name = "Owner") {
        Recorder& r = make(name).addComponent<Recorder>();
        // Keeps per-frame entries out of the journal, though the step callbacks still run.
        r.recordSteps = false;
        return r;
    }
};

TEST_F(Tasks, RunAtOnceToTheFirstWaitThenOnGameTime) {
    Recorder& r = owner();
    Progress p;
    core::TaskHandle h = r.startTask(stepsThroughWaits(p));
    EXPECT_EQ(p.step, 1) << "runs at once up to its first wait";
    EXPECT_TRUE(h.running());

    engine.time().setTimeScale(0.5);
    stepSeconds(1.9);  // 0.95 s of game time
    EXPECT_EQ(p.step, 1);
    int frames = 0;
    // About 0.05 s of game time is left, or six frames of 0.5 / 60 s. The limit of 100 keeps a
    // task that never resumes from hanging the test.
    while (p.step == 1 && frames < 100) {
        stepFrames(1);
        ++frames;
    }
    EXPECT_EQ(p.step, 2);
    EXPECT_NEAR(engine.time().time(), 1.0, 0.5 / 60.0 + 1e-9) << "resumed on the first frame past 1 s";
    stepFrames(1);
    EXPECT_EQ(p.step, 3);
    EXPECT_EQ(h.state(), core::TaskState::Done);
    EXPECT_TRUE(p.frameFreed);
    EXPECT_EQ(engine.tasks().size(), 0u);
}

TEST_F(Tasks, WaitForAPredicateAndForARequest) {
    Recorder& r = owner();
    bool gate = false;
    int stage = 0;
    auto request = std::make_shared<FlagRequest>();
    // State goes in as parameters, not captures: the closure is a temporary that dies at the end
    // of this statement, while parameters live in the coroutine frame until the task ends. The
    // inner lambda may capture g because it names the test's variable.
    r.startTask([](bool& g, int& s, std::shared_ptr<FlagRequest> req) -> core::Task {
        co_await core::Wait::until([&g] { return g; });
        s = 1;
        co_await core::Wait::request(req);
        s = 2;
    }(gate, stage, request));
    stepFrames(10);
    EXPECT_EQ(stage, 0);
    gate = true;
    stepFrames(1);
    EXPECT_EQ(stage, 1);
    // The open gate carries the task only to its second wait, where ten more frames change nothing
    // until the request is done.
    stepFrames(10);
    EXPECT_EQ(stage, 1);
    request->done = true;
    stepFrames(1);
    EXPECT_EQ(stage, 2);
}

TEST_F(Tasks, DestroyingTheOwnerEndsTheTaskAndFreesItsFrame) {
    Recorder& r = owner();
    Progress p;
    core::TaskHandle h = r.startTask(stepsThroughWaits(p));
    engine.destroy(r.gameObject());
    // Well past the one second wait, so a task that was still alive would have moved on.
    stepSeconds(3.0);
    EXPECT_EQ(p.step, 1) << "nothing after the wait may run";
    EXPECT_TRUE(p.frameFreed);
    // The handle can still be asked for the state after the task itself is gone.
    EXPECT_EQ(h.state(), core::TaskState::Cancelled);
}

TEST_F(Tasks, SceneLoadDropsTheSceneTasksAndSurvivorsKeepTheirs) {
    engine.scenes().registerScene(0, "Zero", [](core::Engine&, core::Scene&) {});
    engine.scenes().registerScene(1, "One", [](core::Engine&, core::Scene&) {});
    engine.scenes().loadNow(0);
    Recorder& sceneOwner = owner("SceneObject");
    Recorder& survivor = owner("Survivor");
    engine.keepAcrossLoads(survivor.gameObject());
    Progress inScene;
    Progress kept;
    sceneOwner.startTask(stepsThroughWaits(inScene));
    survivor.startTask(stepsThroughWaits(kept));
    // Due at 0.5 s, well inside the two seconds stepped after the load, so it would show in the
    // journal if it had survived.
    sceneOwner.invoke("ping", 0.5);
    // Taken before the load because the script is destroyed with its scene. The shared pointer
    // keeps the entries readable afterwards.
    auto sceneJournal = sceneOwner.journal;

    EXPECT_TRUE(engine.scenes().load(1));
    EXPECT_EQ(engine.scenes().activeIndex(), 0) << "the load waits for the end of the frame";
    stepFrames(1);
    EXPECT_EQ(engine.scenes().activeIndex(), 1);
    EXPECT_TRUE(inScene.frameFreed);
    stepSeconds(2.0);
    EXPECT_EQ(inScene.step, 1);
    EXPECT_TRUE(Recorder::callsIn(*sceneJournal).empty()) << "the scheduled call went with its scene";
    EXPECT_EQ(kept.step, 3);
    EXPECT_EQ(engine.find("Survivor"), &survivor.gameObject());
    EXPECT_EQ(engine.find("SceneObject"), nullptr);
}

TEST_F(Tasks, AnExceptionEndsTheTaskOnlyAndIsLogged) {
    Recorder& r = owner("Thrower");
    core::TaskHandle h = r.startTask([]() -> core::Task {
        // Waiting first makes the throw happen in a resumed task during a frame, not inside
        // startTask.
        co_await core::Wait::nextFrame();
        throw std::runtime_error("download failed");
    }());
    Progress p;
    // A second task on the same owner shows that a failure does not spread to its neighbours.
    core::TaskHandle other = r.startTask(stepsThroughWaits(p));
    stepSeconds(2.0);
    EXPECT_EQ(h.state(), core::TaskState::Failed);
    EXPECT_EQ(other.state(), core::TaskState::Done);
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "download failed"));
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "'Thrower'"));
}

TEST_F(Tasks, ATaskMayStopItselfAndStartOthers) {
    Recorder& r = owner();
    int inner = 0;
    bool after = false;
    r.startTask([](Recorder& self, int& in, bool& af) -> core::Task {
        co_await core::Wait::nextFrame();
        // Starting it runs it up to its own wait at once, so inner is already 1 when everything is
        // stopped.
        self.startTask([](int& n) -> core::Task {
            n = 1;
            co_await core::Wait::nextFrame();
            n = 2;
        }(in));
        self.stopAllTasks();  // ends this one and the one just started, safely
        co_await core::Wait::nextFrame();
        af = true;
    }(r, inner, after));
    stepFrames(5);
    // Still 1: the inner task was stopped at its wait and did not reach the second assignment.
    EXPECT_EQ(inner, 1);
    EXPECT_FALSE(after);
    EXPECT_EQ(engine.tasks().size(), 0u);
}

}  // namespace
