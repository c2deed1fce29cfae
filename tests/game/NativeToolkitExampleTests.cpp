/*
 * Checks that a toast asked for through the script's binding is posted as a job and shown on a
 * later frame, not during the call. A recording toast service stands in for the real one.
 */
#include "tests/game/RecordingToast.h"
#include "tests/support/EngineFixture.h"

#include "game/NativeToolkitExample.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Messages = std::vector<std::string>;

class NativeToolkitExampleTest : public testing_support::EngineFixture {
protected:
    RecordingToast toast;
    NativeToolkitExample* script = nullptr;

    void SetUp() override {
        engine.provide<sdk::Toast>(toast);
        script = &make("Toaster").addComponent<NativeToolkitExample>();
        // One frame lets the script start before a test calls it.
        stepFrames(1);
    }
    void TearDown() override { engine.withdraw<sdk::Toast>(toast); }

    void toastThroughBinding(const std::string& msg) { ASSERT_TRUE(engine.bindings().invoke(*script, "Toast", msg)); }
};

TEST_F(NativeToolkitExampleTest, ToastShowsOnTheNextPassOfTheUiThread) {
    toastThroughBinding("Saved");
    // Nothing may be shown until a frame has run.
    EXPECT_TRUE(toast.messages.empty());
    stepFrames(1);
    EXPECT_EQ(toast.messages, (Messages{"Saved"}));
    EXPECT_EQ(log.countContaining("Running on UI thread"), 1);
}

TEST_F(NativeToolkitExampleTest, ThePostedJobShowsTheMessageRememberedLast) {
    toastThroughBinding("first");
    toastThroughBinding("second");
    stepFrames(1);
    // Two jobs were posted, but each reads the message when it runs, by which time "second" has
    // replaced "first".
    EXPECT_EQ(toast.messages, (Messages{"second", "second"}));
}

TEST_F(NativeToolkitExampleTest, AToastOfADestroyedObjectIsDropped) {
    toastThroughBinding("late");
    // Destroyed while its job is still waiting; two frames give that job ample time to run.
    engine.destroy(script->gameObject());
    stepFrames(2);
    EXPECT_TRUE(toast.messages.empty());
    EXPECT_EQ(log.count(core::LogLevel::Error), 0);
}

}  // namespace
