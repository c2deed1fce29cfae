// CarSounds on a real car on a real physics world, heard through a real mixer.
#include "tests/sound/MixTap.h"
#include "tests/vehicle/VehicleTest.h"

#include "game/CarBehavior.h"
#include "platform/audio/SynthSource.h"
#include "platform/core/GameTime.h"
#include "sound/CarSounds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CarSoundsTest : public testing_support::VehicleTest {
protected:
    MixTap tap{engine};

    void TearDown() override {
        CarBehavior::lcom = false;
        CarBehavior::lfail = false;
        CarBehavior::lfail_Target = false;
        VehicleTest::TearDown();
    }

    vehicle::VehicleController& soundingCar() {
        vehicle::VehicleController& car = makeCar();
        car.gameObject().addComponent<CarBehavior>();
        car.gameObject().addComponent<CarSounds>();
        return car;
    }
    audio::SynthSource& source(vehicle::VehicleController& car, const char* name) {
        core::GameObject* holder = car.gameObject().findChild(name);
        EXPECT_NE(holder, nullptr) << name;
        return *holder->getComponent<audio::SynthSource>();
    }
    // A solid or trigger box ahead of the car, which drives along +z from 0.
    core::GameObject& boxAhead(const char* tag, float z, bool trigger) {
        core::GameObject& box = make(tag);
        box.setTag(tag);
        box.transform().setLocalPosition({0.0f, 1.0f, z});
        auto& collider = box.addComponent<physics::BoxCollider>();
        collider.size = {30.0f, 3.0f, 1.0f};
        collider.isTrigger = trigger;
        return box;
    }
};

// The engine, squeal and rumble go quiet while paused and come back after; the result cue
// is heard over the pause.
TEST_F(CarSoundsTest, PausedGameSilencesTheCarButNotTheResultCue) {
    vehicle::VehicleController& car = soundingCar();
    ASSERT_TRUE(accelerateTo(car, 50.0f));
    tap.rms();
    stepFrames(30);
    const float driving = tap.rms();
    EXPECT_GT(driving, 0.03f) << "the engine under load";

    engine.time().setTimeScale(core::GameTime::kPausedScale);
    stepFrames(5);  // the sources ramp down
    tap.rms();
    stepFrames(30);
    EXPECT_EQ(tap.rms(), 0.0f);

    CarBehavior::lcom = true;
    stepFrames(20);
    EXPECT_TRUE(source(car, "ResultSound").isPlaying());
    EXPECT_GT(tap.rms(), 0.01f) << "the finish cue plays on the paused result panel";
    CarBehavior::lcom = false;
    stepFrames(60);
    tap.rms();
    stepFrames(10);
    EXPECT_EQ(tap.rms(), 0.0f);

    engine.time().setTimeScale(1.0);
    stepFrames(10);
    tap.rms();
    stepFrames(30);
    EXPECT_GT(tap.rms(), 0.5f * driving);
}

// The car's own note: held against a wall, full throttle revs it to the launch revs and
// letting go drops it to idle, and the mix's peak follows, on the firing frequency.
TEST_F(CarSoundsTest, EngineNoteFollowsTheCarsRevs) {
    vehicle::VehicleController& car = soundingCar();
    boxAhead("wall", 2.7f, false);
    const auto& sounds = *car.gameObject().getComponent<CarSounds>();
    struct Step {
        float throttle;
        float rpm;
    };
    const Step steps[] = {{1.0f, EngineNote::kLaunchRpm}, {0.0f, EngineNote::kIdleRpm}, {0.5f, 2250.0f}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "throttle " << s.throttle);
        car.setInput(0.0f, s.throttle, 0.0f, false);
        stepFrames(90);
        EXPECT_LT(car.speedKmh(), 2.0f) << "held by the wall";
        EXPECT_NEAR(sounds.note().rpm(), s.rpm, 0.03f * s.rpm);
        EXPECT_NEAR(tap.peakHz(), s.rpm / 30.0f, 2.0f * MixTap::kRate / 16384.0f);
    }
}

// The finish or failure cue plays once when its flag rises, whoever lowers it again after
// (the game manager does within a frame), and not again in the same run.
TEST_F(CarSoundsTest, ResultCuePlaysOnceWhenItsFlagRises) {
    struct Flag {
        bool* raised;
        const char* name;
    };
    const Flag flags[] = {
        {&CarBehavior::lcom, "lcom"}, {&CarBehavior::lfail, "lfail"}, {&CarBehavior::lfail_Target, "lfail_Target"}};
    for (const Flag& f : flags) {
        SCOPED_TRACE(f.name);
        bool* const flag = f.raised;
        vehicle::VehicleController& car = soundingCar();
        stepFrames(2);
        audio::SynthSource& result = source(car, "ResultSound");
        EXPECT_FALSE(result.isPlaying());
        *flag = true;
        stepFrames(1);
        *flag = false;
        EXPECT_TRUE(result.isPlaying());
        stepFrames(90);
        EXPECT_FALSE(result.isPlaying()) << "the cue ended";
        *flag = true;
        stepFrames(2);
        EXPECT_FALSE(result.isPlaying()) << "once a run";
        *flag = false;
        engine.destroy(car.gameObject());
        stepFrames(1);
    }
}

// A wall hit at speed thuds, even when the hit all but stops the car (77 and 18 km/h, then
// below 4 km/h); the same wall touched
// at walking pace does not, nor does an object that is not a wall.
TEST_F(CarSoundsTest, WallThudsAtTheSpeedBeforeTheHit) {
    struct Case {
        const char* tag;
        float wallZ;  // the car's nose starts at z = 2, the wall's face is 0.5 nearer than this
        float throttle;
        bool thud;
    };
    const Case cases[] = {{"wall", 40.0f, 1.0f, true},
                          {"wall", 40.0f, 0.05f, true},
                          {"wall", 3.5f, 0.1f, false},
                          {"crate", 40.0f, 1.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tag << " at " << c.wallZ << " with throttle " << c.throttle);
        vehicle::VehicleController& car = soundingCar();
        core::GameObject& wall = boxAhead(c.tag, c.wallZ, false);
        car.setInput(0.0f, c.throttle, 0.0f, false);
        audio::SynthSource& thud = source(car, "ThudSound");
        bool heard = false;
        float hitKmh = 0.0f;
        const float stopZ = c.wallZ - 0.5f - 2.0f - 0.1f;
        for (int i = 0; i < 60 * 30 && !heard && car.gameObject().transform().position().z < stopZ; ++i) {
            hitKmh = car.speedKmh();
            stepFrames(1);
            heard = thud.isPlaying();
        }
        for (int i = 0; i < 30 && !heard; ++i) {
            stepFrames(1);
            heard = thud.isPlaying();
        }
        EXPECT_GT(car.gameObject().transform().position().z, stopZ - 0.3f) << "the car reached the wall";
        EXPECT_EQ(heard, c.thud) << "hit at " << hitKmh << " km/h";
        engine.destroy(car.gameObject());
        engine.destroy(wall);
        stepFrames(1);
    }
}

// Each pickup CarBehavior takes in plays its cue on the pickup source; a trigger it does not
// count plays none.
TEST_F(CarSoundsTest, PickupsCarBehaviorCountsPlayTheirCue) {
    struct Case {
        const char* tag;
        bool cue;
    };
    const Case cases[] = {{"flag", true}, {"checkpoint", true}, {"health", true}, {"marker", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        vehicle::VehicleController& car = soundingCar();
        // Empty once CarBehavior has taken it in (and the engine freed it).
        const core::Ref<core::GameObject> pickup = boxAhead(c.tag, 25.0f, true);
        ASSERT_TRUE(accelerateTo(car, 30.0f));
        audio::SynthSource& cue = source(car, "PickupSound");
        bool heard = false;
        for (int i = 0; i < 60 * 5 && car.gameObject().transform().position().z < 30.0f; ++i) {
            stepFrames(1);
            heard = heard || cue.isPlaying();
        }
        EXPECT_GT(car.gameObject().transform().position().z, 30.0f) << "the car went through";
        EXPECT_EQ(heard, c.cue);
        EXPECT_EQ(!pickup, c.cue) << "CarBehavior took it in";
        engine.destroy(car.gameObject());
        if (core::GameObject* left = pickup.get()) engine.destroy(*left);
        stepFrames(1);
    }
}

}  // namespace
