/*
 * Checks when the engine calls a script's create, start, fixed, update, late and destroy steps, by
 * running frames one at a time with stepFrames(). Recorder components write "label:event" entries
 * to one shared journal, and take() returns and empties it, so each comparison sees only what
 * happened since the last take. Because whole journals are compared, both the order and the
 * absence of calls are tested. Small scripts of the tests' own cover destruction that sets off
 * more destruction and the cost of steps a script does not override.
 */
#include "tests/core/Recorder.h"
#include "tests/support/EngineFixture.h"

#include "platform/core/Scene.h"
#include "platform/core/ScriptGuard.h"
#include "platform/core/Task.h"

#include <stdexcept>

using Journal = std::vector<std::string>;

namespace {

// Destroys another object from inside its own onDestroy. The Ref gives null once its target is
// gone, so a target destroyed earlier is simply skipped.
class Chain : public core::ScriptOf<Chain> {
public:
    static constexpr std::string_view kClassName = "Chain";
    core::Ref<core::GameObject> next;

protected:
    void onDestroy() override {
        if (auto* n = next.get()) engine().destroy(*n);
    }
};

class Lifecycle : public testing_support::EngineFixture {
protected:
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();

    Recorder& record(core::GameObject& o, const char* label) { return o.addComponent<Recorder>(label, journal); }
    Journal take() {
        Journal j = *journal;
        journal->clear();
        return j;
    }
};

TEST_F(Lifecycle, FollowsTheDocumentedOrderFromLoadToDestroy) {
    core::GameObject* hidden = nullptr;
    // A Ref and not a plain pointer, because the test asks after the destroy whether the object
    // still reads as alive.
    core::Ref<core::GameObject> root;
    engine.scenes().registerScene(0, "Test", [&](core::Engine& e, core::Scene&) {
        core::GameObject& a = e.createObject("A");
        record(a, "A");
        record(e.createObject("B", &a), "B");
        hidden = &e.createObject("C", &a);
        // Hidden before its script is added, so the load must not create C.
        hidden->setActive(false);
        record(*hidden, "C");
        root = a;
        // Nothing runs while the scene is being built.
        EXPECT_TRUE(journal->empty());
    });
    engine.scenes().loadNow(0);
    EXPECT_EQ(take(), (Journal{"A:create", "B:create"}));

    // First frame: 1/60 s is less than one fixed step of 0.02 s.
    stepFrames(1);
    EXPECT_EQ(take(), (Journal{"A:start", "B:start", "A:update", "B:update", "A:late", "B:late"}));

    // Second frame: one fixed step, before the frame steps.
    stepFrames(1);
    EXPECT_EQ(take(), (Journal{"A:fixed", "B:fixed", "A:update", "B:update", "A:late", "B:late"}));

    // Shown: created at once, started on the next frame, not stepped before its start.
    hidden->setActive(true);
    EXPECT_EQ(take(), (Journal{"C:create"}));
    stepFrames(1);
    // The frames so far add up to 3/60 = 0.05 s. The second used one step of 0.02 s and left about
    // 0.013 s, so this one has 0.03 s and takes one more. Fixed steps run before starts, so C has
    // none in its first frame.
    EXPECT_EQ(take(), (Journal{"A:fixed", "B:fixed", "C:start", "A:update", "B:update", "C:update", "A:late", "B:late",
                               "C:late"}));

    // Destroy reads at once, runs at the end of the frame, children first.
    engine.destroy(*root);
    EXPECT_FALSE(root);
    EXPECT_TRUE(journal->empty());
    stepFrames(1);
    // No update or late entries: objects marked as destroyed are not stepped in the frame that
    // removes them.
    EXPECT_EQ(take(), (Journal{"B:destroy", "C:destroy", "A:destroy"}));
    EXPECT_TRUE(engine.scenes().active().roots().empty());
}

TEST_F(Lifecycle, HiddenObjectsRunNothingUntilShownAndThenOnlyOnce) {
    core::GameObject& parent = make("Parent");
    parent.setActive(false);
    core::GameObject& child = make("Child", &parent);
    Recorder& r = record(child, "C");
    // Whether a frame holds a fixed step depends on the time gathered so far, so these entries are
    // left out to keep the expected journals simple.
    r.recordFixed = false;
    stepFrames(5);
    EXPECT_TRUE(journal->empty()) << "a script under a hidden parent must not be created";
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());

    parent.setActive(true);
    stepFrames(1);
    EXPECT_EQ(take(), (Journal{"C:create", "C:start", "C:update", "C:late"}));

    // Hiding stops the steps but not scheduled calls or tasks.
    r.invoke("ping", 0.05);
    bool resumed = false;
    // The flag is a parameter and not a capture: a coroutine frame keeps its parameters, while
    // captures would live in the temporary lambda, gone before the task resumes. The bool itself
    // must outlive the task.
    r.startTask([](bool& flag) -> core::Task {
        co_await core::Wait::seconds(0.05);
        flag = true;
    }(resumed));
    parent.setActive(false);
    // Six frames make 0.1 s, enough for both the call and the wait of 0.05 s.
    stepFrames(6);
    EXPECT_EQ(take(), (Journal{"C:ping"})) << "no steps while hidden";
    EXPECT_TRUE(resumed);

    // Shown again: steps resume, with no second create or start.
    parent.setActive(true);
    stepFrames(1);
    EXPECT_EQ(take(), (Journal{"C:update", "C:late"}));
}

// Being enabled holds back the start and the steps but not the creation, which depends on the
// object being active.
TEST_F(Lifecycle, DisabledScriptIsCreatedButWaitsToStart) {
    core::GameObject& o = make("O");
    Recorder& r = record(o, "r");
    r.recordFixed = false;
    r.setEnabled(false);
    // Added to an active object of a running scene: created at once.
    EXPECT_EQ(take(), (Journal{"r:create"}));
    stepFrames(3);
    EXPECT_TRUE(journal->empty());
    r.setEnabled(true);
    stepFrames(1);
    EXPECT_EQ(take(), (Journal{"r:start", "r:update", "r:late"}));
}

TEST_F(Lifecycle, ObjectsCreatedDuringAFrameStepStartOnTheNextFrame) {
    core::GameObject& spawner = make("Spawner");
    Recorder& s = record(spawner, "S");
    s.recordSteps = false;
    s.onStep = [this](Recorder& self) {
        // Spawns in the second frame only, so the first one, with the spawner's own start, can be
        // taken and thrown away.
        if (self.steps != 2) return;
        core::GameObject& spawned = self.engine().createObject("Spawned");
        record(spawned, "N");
    };
    stepFrames(1);
    take();
    stepFrames(1);
    EXPECT_EQ(take(), (Journal{"N:create"}));
    stepFrames(1);
    const Journal j = take();
    // Stops the test before the two reads below could go past the end of a short journal.
    ASSERT_GE(j.size(), 2u);
    EXPECT_EQ(j[0], "N:start");
    EXPECT_EQ(j[1], "N:update");
}

// One script throws in its first frame step while another runs beside it. The failure must cost
// only that single call: both count three steps, and exactly one report names the object, the
// class and the call.
TEST_F(Lifecycle, ErrorInAFrameStepIsLoggedReportedAndTheNextFrameRuns) {
    std::vector<core::ScriptGuard::Report> reports;
    core::ScriptGuard::setCrashHandler([&](const core::ScriptGuard::Report& r) { reports.push_back(r); });
    core::GameObject& bad = make("Faulty");
    Recorder& r = record(bad, "F");
    r.recordSteps = false;
    r.onStep = [](Recorder& self) {
        if (self.steps == 1) throw std::out_of_range("vector::at index 7");
    };
    core::GameObject& good = make("Healthy");
    Recorder& g = record(good, "G");
    g.recordSteps = false;

    stepFrames(3);
    // The handler is set for the whole program and refers to the local reports, so it has to be
    // removed before this test returns.
    core::ScriptGuard::setCrashHandler({});

    EXPECT_EQ(r.steps, 3) << "the frame after the failure runs normally";
    EXPECT_EQ(g.steps, 3) << "the failure ends that call only";
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "frame step"));
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "'Faulty'"));
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "vector::at index 7"));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].objectName, "Faulty");
    EXPECT_EQ(reports[0].className, "Recorder");
    EXPECT_EQ(reports[0].call, "frame step");
}

TEST_F(Lifecycle, DestroyDuringDestroyAndDestroyedComponents) {
    core::GameObject& a = make("A");
    core::GameObject& b = make("B");
    Recorder& ra = record(a, "A");
    record(b, "B");
    core::Ref<core::GameObject> refB(b);
    (void)ra;
    stepFrames(1);
    take();
    // A's onDestroy destroys B: B follows in the same destroy phase.
    a.addComponent<Chain>().next = refB;
    engine.destroy(a);
    stepFrames(1);
    const Journal j = take();
    EXPECT_NE(std::find(j.begin(), j.end(), "A:destroy"), j.end());
    EXPECT_NE(std::find(j.begin(), j.end(), "B:destroy"), j.end());
    EXPECT_TRUE(engine.scenes().active().roots().empty());

    // A component destroyed alone: its object lives on.
    core::GameObject& c = make("C");
    Recorder& rc = record(c, "C");
    core::Ref<Recorder> refC(rc);
    stepFrames(1);
    take();
    // Destroying a component differs from destroying its object: the Ref reads as empty at once,
    // onDestroy runs in the next frame, and afterwards the object remains without that component.
    engine.destroy(rc);
    EXPECT_FALSE(refC);
    stepFrames(1);
    EXPECT_EQ(take(), (Journal{"C:destroy"}));
    EXPECT_EQ(c.getComponent<Recorder>(), nullptr);
    EXPECT_FALSE(c.isDestroyed());
}

// Delivers contacts by hand, with no physics involved. The trigger tagged "boom" is journaled and
// also ends in a logged error, and the frame after it still steps the same script.
TEST_F(Lifecycle, ContactsReachCreatedScriptsInsideTheGuard) {
    core::GameObject& car = make("Car");
    Recorder& r = record(car, "car");
    core::GameObject& wall = make("Wall");
    wall.setTag("wall");
    core::GameObject& mine = make("Mine");
    mine.setTag("boom");
    core::GameObject& hidden = make("Hidden");
    hidden.setActive(false);
    Recorder& h = record(hidden, "hidden");
    take();

    engine.scripts().deliverContact(r, wall);
    engine.scripts().deliverTriggerEnter(r, mine);
    engine.scripts().deliverContact(h, wall);  // never created: nothing
    EXPECT_EQ(take(), (Journal{"car:contact wall", "car:trigger boom"}));
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "trigger enter"));
    stepFrames(1);
    EXPECT_EQ(r.steps, 1);
}

// Scripts that do nothing each frame stop being visited, while those that do keep every step.
class Quiet : public core::ScriptOf<Quiet> {
public:
    static constexpr std::string_view kClassName = "Quiet";
    int lates = 0;

protected:
    void onLateUpdate() override { ++lates; }
};

// The only script here with a frame step, so it alone should be on the frame stepping list.
class Busy : public core::ScriptOf<Busy> {
public:
    static constexpr std::string_view kClassName = "Busy";
    int frames = 0;

protected:
    void onUpdate() override { ++frames; }
};

TEST_F(Lifecycle, AStepAScriptNeverOverridesStopsCostingAnything) {
    std::vector<Quiet*> quiet;
    for (int i = 0; i < 100; ++i) quiet.push_back(&make("Row").addComponent<Quiet>());
    Busy& busy = make("Busy").addComponent<Busy>();
    // Runs the starts without a frame, so the count can be checked before anything has been
    // stepped.
    engine.scripts().runStarts();
    EXPECT_EQ(engine.scripts().frameSteppingCount(), 1u) << "a script without a frame step never joins that list";
    stepFrames(3);
    EXPECT_EQ(engine.scripts().frameSteppingCount(), 1u) << "only the script with a frame step is visited";
    EXPECT_EQ(engine.scripts().runningCount(), 101u);
    stepFrames(5);
    // 3 + 5 frames make 8. The Quiet scripts must reach 8 late steps too, which shows that leaving
    // the frame step list does not cost them the step they do override.
    EXPECT_EQ(busy.frames, 8);
    for (const Quiet* q : quiet) EXPECT_EQ(q->lates, 8);
}

}  // namespace
