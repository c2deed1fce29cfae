// The level's pulses: one per wall hit, as strong as the hit; two short ones for a completed
// level, one long one for a failed one; none while the player has vibration off.
#include "tests/scenes/LevelRunFixture.h"
#include "tests/support/EngineFixture.h"

#include "game/PlayerSettings.h"
#include "platform/haptics/Haptics.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Slider.h"
#include "platform/vehicle/VehicleController.h"
#include "scenes/HapticCues.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Stands in for the device's motor and appends each call to a list the fixture owns. The Haptics
// object takes the rumble over through a unique_ptr, so the tests read that outside list instead
// of the rumble itself.
class RecordingRumble : public haptics::Rumble {
public:
    struct Played {
        float strength;
        int milliseconds;
    };
    explicit RecordingRumble(std::vector<Played>& out) : out_(out) {}
    void play(float strength, int milliseconds) override { out_.push_back({strength, milliseconds}); }

private:
    // A reference, not a copy: the vector has to outlive this object.
    std::vector<Played>& out_;
};

class HapticCuesTest : public testing_support::EngineFixture {
protected:
    // Declared before device because members are built in order and destroyed in reverse, so the
    // list exists for as long as the rumble that refers to it.
    std::vector<RecordingRumble::Played> played;
    haptics::Haptics device{std::make_unique<RecordingRumble>(played)};
    ui::Slider* health = nullptr;
    core::GameObject* complete = nullptr;
    core::GameObject* failed = nullptr;

    void SetUp() override {
        engine.provide<haptics::Haptics>(device);
        health = &make("health").addComponent<ui::Slider>();
        health->maxValue = 100.0f;
        health->setValue(100.0f);
        complete = &make("Lvl_complete");
        failed = &make("lvl_fail");
        complete->setActive(false);
        failed->setActive(false);
        auto& cues = make("GameManager").addComponent<HapticCues>();
        cues.health = *health;
        cues.completePanel = *complete;
        cues.failPanel = *failed;
        PlayerSettings::of(engine).apply();
        // One frame with a full bar and both panels hidden, so each test starts from a settled
        // state.
        stepFrames(1);
    }
    // The device is a member of this class and dies before the base fixture does, so the engine
    // has to let go of it here.
    void TearDown() override { engine.withdraw<haptics::Haptics>(device); }
};

TEST_F(HapticCuesTest, AWallHitPulsesAsHardAsItHurtUnlessVibrationIsOff) {
    struct Case {
        bool vibration;
        float lost;
        std::size_t pulses;
        float strength;
    };
    // The expected strength follows the health lost over 35, held between 0.25 and 1. A loss of
    // 17.5 gives 0.5, 70 is capped at 1, and 7 would give 0.2 but is raised to 0.25.
    const Case cases[] = {
        {true, 35.0f, 1, 1.0f}, {true, 7.0f, 1, 0.25f},  {true, 17.5f, 1, 0.5f},
        {true, 70.0f, 1, 1.0f}, {false, 35.0f, 0, 0.0f}, {false, 7.0f, 0, 0.0f},
    };
    for (const Case& c : cases) {
        PlayerSettings::of(engine).setVibration(c.vibration);
        // Refill the bar, let a frame see it, then empty the list, so that only the drop below is
        // measured against a full bar.
        health->setValue(100.0f);
        stepFrames(1);
        played.clear();
        health->setValue(100.0f - c.lost);
        // Three frames, not one: a bar that stays low must not pulse again.
        stepFrames(3);
        ASSERT_EQ(played.size(), c.pulses) << c.lost << (c.vibration ? " on" : " off");
        if (c.pulses) {
            EXPECT_FLOAT_EQ(played[0].strength, c.strength) << c.lost;
            EXPECT_EQ(played[0].milliseconds, 180);
        }
    }
    // Health coming back (a pickup, a restart) is no hit.
    PlayerSettings::of(engine).setVibration(true);
    // The last case left the bar at 93, so setting it to 100 is a real rise.
    played.clear();
    health->setValue(100.0f);
    stepFrames(2);
    EXPECT_TRUE(played.empty());
}

TEST_F(HapticCuesTest, TheResultIsFeltTwiceShortWhenCompleteAndOnceLongWhenFailed) {
    // The second short pulse has to come even while game time is held at the paused scale.
    engine.time().setTimeScale(core::GameTime::kPausedScale);  // as the panels show
    complete->setActive(true);
    stepFrames(2);
    ASSERT_EQ(played.size(), 1u);
    stepSeconds(0.5);
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].milliseconds, 120);
    EXPECT_EQ(played[1].milliseconds, 120);
    stepSeconds(1.0);
    EXPECT_EQ(played.size(), 2u);

    // The complete panel stays up here, so the single pulse counted below also shows that it does
    // not pulse again.
    played.clear();
    failed->setActive(true);
    stepSeconds(1.0);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].milliseconds, 600);
    EXPECT_FLOAT_EQ(played[0].strength, 1.0f);
}

TEST_F(HapticCuesTest, NoResultPulseWithVibrationOff) {
    PlayerSettings::of(engine).setVibration(false);
    complete->setActive(true);
    failed->setActive(true);
    stepSeconds(1.0);
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(device.pulses(), 0u);
}

}  // namespace

namespace {

// The real level: a wall put across the road ahead of the car, driven into; the result panels
// raised the way the car raises them.
TEST_F(LevelRun, TheLevelsHitsAndResultsArePulsedOnlyWithVibrationOn) {
    enum class Moment { WallHit, Complete, Failed };
    struct Case {
        Moment moment;
        bool vibration;
        std::uint64_t pulses;
    };
    // For a wall hit the count is a minimum, since the car may strike more than once; for the
    // panels it is exact.
    const Case cases[] = {
        {Moment::WallHit, true, 1},   {Moment::WallHit, false, 0}, {Moment::Complete, true, 2},
        {Moment::Complete, false, 0}, {Moment::Failed, true, 1},   {Moment::Failed, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.moment)) + (c.vibration ? " on" : " off"));
        // A new counter for each case starts from zero, and it is provided before the level loads.
        haptics::Haptics counted;
        engine.provide<haptics::Haptics>(counted);
        PlayerSettings::of(engine).setVibration(c.vibration);
        ASSERT_NO_FATAL_FAILURE(enter("snow", 1));
        stepSeconds(0.5);
        const float before = car().health->value();
        switch (c.moment) {
        case Moment::WallHit: {
            core::Transform& at = car().gameObject().transform();
            core::GameObject& wall = make("TestWall");
            wall.setTag("wall");
            wall.transform().setLocalPosition(at.position() + at.forward() * 6.0f + glm::vec3(0.0f, 1.0f, 0.0f));
            // Turned with the car, so the 30-wide side lies across its path.
            wall.transform().setLocalRotation(at.rotation());
            wall.addComponent<physics::BoxCollider>().size = {30.0f, 3.0f, 1.0f};
            auto* drive = car().gameObject().getComponent<vehicle::VehicleController>();
            drive->setInput(0.0f, 1.0f, 0.0f, false);
            stepSeconds(2.0);
            drive->clearInput();
            ASSERT_LT(car().health->value(), before) << "the car never met the wall";
            // One pulse per hit the health bar took.
            EXPECT_GE(counted.pulses(), c.pulses);
            // With vibration off the minimum above is zero and proves nothing, so silence is
            // checked on its own.
            if (!c.vibration) {
                EXPECT_EQ(counted.pulses(), 0u);
            }
            break;
        }
        case Moment::Complete:
            CarBehavior::lcom = true;
            stepSeconds(1.0);
            ASSERT_TRUE(manager().Lvl_complete->activeInHierarchy());
            EXPECT_EQ(counted.pulses(), c.pulses);
            break;
        case Moment::Failed:
            CarBehavior::lfail_Target = true;
            // The fail panel comes up only after a delay, so wait that out and a second more for
            // the pulse.
            stepSeconds(GameManager::kFailDelay + 1.0);
            ASSERT_TRUE(manager().lvl_fail->activeInHierarchy());
            EXPECT_EQ(counted.pulses(), c.pulses);
            break;
        }
        // Take the level down and run a frame while the counter is still provided, then withdraw
        // it before it goes out of scope.
        engine.scenes().unloadAll();
        stepFrames(1);
        engine.withdraw<haptics::Haptics>(counted);
    }
}

}  // namespace
