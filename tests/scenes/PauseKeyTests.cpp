#include "tests/scenes/LevelRunFixture.h"

#include "platform/core/Input.h"

#include <gtest/gtest.h>

namespace {

// A game pad's Start pauses a level being driven and resumes it from the pause panel; holding
// it does nothing more.
TEST_F(LevelRun, APadsStartPausesAndResumesTheLevel) {
    enter("snow", 1);
    core::GameObject& pause = find("lvl_pause");
    auto press = [&] {
        engine.input().setDown(core::PadButton::Start, true);
        stepFrames(3);
        engine.input().setDown(core::PadButton::Start, false);
        stepFrames(1);
    };
    ASSERT_FALSE(pause.activeSelf());
    press();
    EXPECT_TRUE(pause.activeSelf());
    EXPECT_EQ(engine.time().timeScale(), core::GameTime::kPausedScale);
    press();
    EXPECT_FALSE(pause.activeSelf());
    EXPECT_EQ(engine.time().timeScale(), 1.0);
}

}  // namespace
