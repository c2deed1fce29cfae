// The level's pulses: one per wall hit, as strong as the hit; two short ones for a completed
// level, one long one for a failed one; none while the player has vibration off.
#include "tests/support/EngineFixture.h"

#include "game/PlayerSettings.h"
#include "platform/haptics/Haptics.h"
#include "platform/ui/Slider.h"
#include "scenes/HapticCues.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class RecordingRumble : public haptics::Rumble {
public:
    struct Played {
        float strength;
        int milliseconds;
    };
    explicit RecordingRumble(std::vector<Played>& out) : out_(out) {}
    void play(float strength, int milliseconds) override { out_.push_back({strength, milliseconds}); }

private:
    std::vector<Played>& out_;
};

class HapticCuesTest : public testing_support::EngineFixture {
protected:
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
        stepFrames(1);
    }
    void TearDown() override { engine.withdraw<haptics::Haptics>(device); }
};

TEST_F(HapticCuesTest, AWallHitPulsesAsHardAsItHurtUnlessVibrationIsOff) {
    struct Case {
        bool vibration;
        float lost;
        std::size_t pulses;
        float strength;
    };
    const Case cases[] = {
        {true, 35.0f, 1, 1.0f}, {true, 7.0f, 1, 0.25f},  {true, 17.5f, 1, 0.5f},
        {true, 70.0f, 1, 1.0f}, {false, 35.0f, 0, 0.0f}, {false, 7.0f, 0, 0.0f},
    };
    for (const Case& c : cases) {
        PlayerSettings::of(engine).setVibration(c.vibration);
        health->setValue(100.0f);
        stepFrames(1);
        played.clear();
        health->setValue(100.0f - c.lost);
        stepFrames(3);
        ASSERT_EQ(played.size(), c.pulses) << c.lost << (c.vibration ? " on" : " off");
        if (c.pulses) {
            EXPECT_FLOAT_EQ(played[0].strength, c.strength) << c.lost;
            EXPECT_EQ(played[0].milliseconds, 180);
        }
    }
    // Health coming back (a pickup, a restart) is no hit.
    PlayerSettings::of(engine).setVibration(true);
    played.clear();
    health->setValue(100.0f);
    stepFrames(2);
    EXPECT_TRUE(played.empty());
}

TEST_F(HapticCuesTest, TheResultIsFeltTwiceShortWhenCompleteAndOnceLongWhenFailed) {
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
