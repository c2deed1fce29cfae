/*
 * Pins down what happens when code reaches through a reference whose target is missing. Both
 * access operators must throw a logic_error that names the target type, and a live target must be
 * reached normally. The last test carries this into running frames: the exception leaves a
 * script's step, the guard catches and reports it, and the script is called again in the next
 * frame.
 */
#include "tests/core/Recorder.h"
#include "tests/support/EngineFixture.h"

#include "platform/core/Ref.h"
#include "platform/core/ScriptGuard.h"
#include "platform/core/Transform.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

class RefTest : public testing_support::EngineFixture {};

// What `*` and `->` say about an empty Ref, or "" if they did not throw.
template <class T>
std::pair<std::string, std::string> complaints(const core::Ref<T>& ref) {
    // Stays a pair of empty strings unless something throws. A find() for a type name then fails
    // in the caller, so a missing exception cannot pass.
    std::pair<std::string, std::string> said;
    try {
        (void)*ref;
    } catch (const std::logic_error& e) {
        said.first = e.what();
    }
    // A second try block, so that the throw from the first operator does not keep the other from
    // being checked.
    try {
        (void)ref->isDestroyed();
    } catch (const std::logic_error& e) {
        said.second = e.what();
    }
    return said;
}

TEST_F(RefTest, ReachingThroughAnEmptyRefThrowsNamingTheType) {
    core::GameObject& gone = make("Gone");
    core::GameObject& owner = make("Owner");
    Recorder& dropped = owner.addComponent<Recorder>();
    // The references are made while their targets live; the destroy calls below are what empties
    // them.
    const core::Ref<core::GameObject> deadObject(gone);
    const core::Ref<Recorder> deadComponent(dropped);
    const core::Ref<core::GameObject> neverSet;
    engine.destroy(gone);
    // Only the component goes here. Its owner lives on, which makes this a different case from a
    // destroyed object.
    engine.destroy(dropped);

    struct Case {
        const char* what;
        std::pair<std::string, std::string> said;
        const char* type;
    };
    const Case cases[] = {
        {"destroyed object", complaints(deadObject), "Ref<core::GameObject>"},
        {"destroyed component", complaints(deadComponent), "Ref<Recorder>"},
        {"never set", complaints(neverSet), "Ref<core::GameObject>"},
    };
    for (const Case& c : cases) {
        EXPECT_NE(c.said.first.find(c.type), std::string::npos) << c.what << ": '" << c.said.first << "'";
        EXPECT_NE(c.said.second.find(c.type), std::string::npos) << c.what << ": '" << c.said.second << "'";
    }
}

TEST_F(RefTest, ALiveTargetIsReachedThroughBothOperators) {
    core::GameObject& alive = make("Alive");
    const core::Ref<core::GameObject> ref(alive);
    EXPECT_EQ(&*ref, &alive);
    EXPECT_EQ(ref->name(), "Alive");
}

// The case the game tolerates: a step reaches a target that died; that frame's step ends,
// the error is logged by the guard, and the next frames run.
TEST_F(RefTest, AStepReachingADeadTargetEndsOnlyThatStep) {
    std::vector<core::ScriptGuard::Report> reports;
    // The handler is set for the whole class and captures a local by reference, so it has to be
    // cleared before this test returns. No assertion that could leave the test early stands
    // between the two calls.
    core::ScriptGuard::setCrashHandler([&](const core::ScriptGuard::Report& r) { reports.push_back(r); });
    core::GameObject& target = make("Target");
    core::GameObject& watcher = make("Watcher");
    Recorder& r = watcher.addComponent<Recorder>();
    r.recordSteps = false;
    core::Ref<core::GameObject> ref(target);
    int reached = 0;
    r.onStep = [&](Recorder&) {
        // Once the target is destroyed the arrow throws here, so the increment below is skipped.
        ref->transform();
        ++reached;
    };
    stepFrames(2);
    engine.destroy(target);
    stepFrames(3);
    core::ScriptGuard::setCrashHandler({});

    // Two frames before the destroy and three after it. The recorder counts a step before calling
    // onStep, so the failing ones are included.
    EXPECT_EQ(r.steps, 5) << "the frames after the failure still run the script";
    EXPECT_EQ(reached, 2) << "nothing after the dead reference runs in that step";
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "Ref<core::GameObject>"));
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "'Watcher'"));
    // One report for each of the three failing frames. It has to be an ASSERT because the next
    // line reads the first element.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].call, "frame step");
}

}  // namespace
