/*
 * Lets the Autopilot drive whole levels on a bare track and checks that the car meets the level's
 * targets within a time limit. The fixture supplies preferences, physics and flat ground; run()
 * picks the level, builds its track, puts a car on the spawn point, engages the bot and steps
 * frames until CarBehavior raises a static outcome flag or time runs out. Level choice, outcome
 * flags and drift points are static state in GUIManager, CarBehavior and DriftCounter, so they
 * have to be set before the car exists and reset between levels.
 */
#include "game/Autopilot.h"
#include "game/CarBehavior.h"
#include "game/DriftCounter.h"
#include "game/GUIManager.h"
#include "game/SharedStateSnapshot.h"
#include "game/TrackSet.h"
#include "scenes/TrackBuilder.h"
#include "tests/support/EngineFixture.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/storage/PrefsStore.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"

#include <cstdio>

namespace {

// A track on flat ground and a car with its objectives, without the rest of the level: what
// the bot needs to prove it can meet a level's targets in one run.
class AutopilotDrive : public testing_support::EngineFixture {
protected:
    std::unique_ptr<storage::PrefsStore> prefs = storage::PrefsStore::openInMemory();
    physics::PhysicsWorld world{engine};

    // Every test starts from the app's first state and leaves the one it found.
    SharedStateSnapshot shared{SharedState{}};

    void SetUp() override {
        engine.provide<storage::PrefsStore>(*prefs);
        vehicle::VehicleSettings::of(engine) = vehicle::VehicleSettings{};
        engine.addSystem(world);
        core::GameObject& ground = make("Ground");
        // The box is 1 high and centred at -0.5, which puts its top face at y = 0.
        ground.transform().setLocalPosition({0, -0.5f, 0});
        ground.addComponent<physics::BoxCollider>().size = {6000, 1, 6000};
    }
    // The store is a member here while the engine belongs to the base fixture, so the store is
    // destroyed first and has to be withdrawn before that.
    void TearDown() override { engine.withdraw<storage::PrefsStore>(*prefs); }

    // The read-outs and effects the car script writes to, as the level's HUD provides them.
    void wireReadOuts(CarBehavior& c) {
        auto label = [this](const char* name) -> ui::Text& {
            core::GameObject& box = make(name);
            return make("Label", &box).addComponent<ui::Text>();
        };
        c.driftText = label("Drift");
        c.flagText = label("Flags");
        c.checkpointtext = label("Checkpoints");
        // label() puts the text on a child of a named box, so parent() gives the box, which is
        // what this field and the objective fields below take.
        c.driftCount = label("Streak").gameObject().parent();
        c.Drift_objective = label("DriftGoal").gameObject().parent();
        c.flag_objective = label("FlagGoal").gameObject().parent();
        c.Check_objective = label("CheckGoal").gameObject().parent();
        ui::Slider& bar = make("Health").addComponent<ui::Slider>();
        bar.maxValue = 100;
        bar.setValue(100);
        c.health = bar;
        core::GameObject& fire = make("Fire");
        for (int i = 0; i < 6; ++i) make("Stage", &fire).setActive(false);
        c.Fire = fire;
        c.Marker = make("Marker", &c.gameObject());
    }

    struct Result {
        bool completed = false;
        bool missed = false;
        double seconds = 0;
        int drift = 0, flags = 0, checkpoints = 0;
        std::string telemetry;
    };

    // Plays one level and reports how it ended. The level counts from 1 and the limit is in engine
    // seconds; running into it leaves both completed and missed false.
    Result run(const char* env, int level, double limit) {
        engine.time().setTimeScale(1.0);  // a completed level leaves the game paused
        GUIManager::enviro_snow = std::string(env) == "snow";
        GUIManager::enviro_jungle = std::string(env) == "jungle";
        GUIManager::enviro_desert = std::string(env) == "desert";
        // Only the chosen environment's flag is true, so all three can share one number. This
        // comes before the car is made because CarBehavior takes its targets from these values.
        GUIManager::lvl_num_snow = GUIManager::lvl_num_jungle = GUIManager::lvl_num_desert = level;
        std::string error;
        auto set = TrackSet::load(TrackSet::fileFor(env), &error);
        EXPECT_TRUE(set) << error;
        core::GameObject& container = make("Levels");
        // Levels count from 1 and the tracks from 0, so level 8 is tracks[7].
        core::GameObject& trackObject =
            buildTrack(engine, set->tracks[static_cast<std::size_t>(level - 1)], TrackLook{}, container);
        trackObject.setActive(true);

        core::GameObject& car = make("Car");
        const core::GameObject& spawn = trackObject.child(0);
        car.transform().setLocalPosition(spawn.transform().position());
        car.transform().setLocalRotation(spawn.transform().rotation());
        car.addComponent<physics::BoxCollider>().size = {1.8f, 0.6f, 4.0f};
        car.addComponent<physics::RigidBody>();
        auto& controller = car.addComponent<vehicle::VehicleController>();
        DriftCounter::connect(controller);
        wireReadOuts(car.addComponent<CarBehavior>());
        stepFrames(2);
        Autopilot* bot = Autopilot::engage(engine, &error);
        EXPECT_NE(bot, nullptr) << error;
        Result r;
        // EXPECT_NE records the failure but carries on, so a run without a bot has to leave here,
        // with an empty result.
        if (!bot) return r;
        // The reference tests false once the bot is gone, and the telemetry then prints -1 instead
        // of reading a destroyed component.
        const core::Ref<Autopilot> botRef(*bot);
        const double start = engine.time().time();
        double nextNote = 0;
        while (engine.time().time() - start < limit && !CarBehavior::lcom && !CarBehavior::lfail_Target) {
            stepFrames(1);
            const double t = engine.time().time() - start;
            // The first frame is noted and then about one every 5 seconds, so a full 400 second
            // run leaves some 80 lines to show where the car got stuck.
            if (t >= nextNote) {
                char line[200];
                const glm::vec3 p = car.transform().position();
                std::snprintf(
                    line, sizeof line,
                    "t=%5.1f at=%6.1f/%6.1f v=%5.1f steer=%5.2f thr=%4.2f drift=%5d y=%4.2f up=%4.2f wheels=%d\n", t,
                    botRef ? botRef->progress() : -1.0f, botRef ? botRef->track.length() : -1.0f, controller.speedKmh(),
                    controller.steeringInput(), controller.throttleInput(), DriftCounter::Drift, p.y,
                    car.transform().up().y, controller.wheelsOnGround());
                r.telemetry += line;
                nextNote += 5.0;
            }
        }
        CarBehavior* objectives = car.getComponent<CarBehavior>();
        r.completed = CarBehavior::lcom;
        r.missed = CarBehavior::lfail_Target;
        r.seconds = engine.time().time() - start;
        r.drift = DriftCounter::Drift;
        r.flags = objectives->flag_collect;
        r.checkpoints = objectives->checkpoint_collect;
        return r;
    }
};

TEST_F(AutopilotDrive, MeetsTheTargetsOfAnEasyAndAHardTrackInOneRun) {
    struct Case {
        const char* env;
        int level;
    };
    // Snow 1 asks for 1500 drift points alone; desert 8 asks for 5000 points, 5 flags and 5
    // checkpoints, so the bot has to combine all three kinds of objective.
    for (const Case& c : {Case{"snow", 1}, Case{"desert", 8}}) {
        SCOPED_TRACE(std::string(c.env) + " " + std::to_string(c.level));
        const Result r = run(c.env, c.level, 400.0);
        EXPECT_TRUE(r.completed) << "missed=" << r.missed << " drift=" << r.drift << " flags=" << r.flags
                                 << " checkpoints=" << r.checkpoints << "\n"
                                 << r.telemetry;
        // The next case makes objects with the same names, so the old ones have to go. The ground
        // is not listed and serves both levels.
        for (const char* name : {"Car", "Levels", "Drift", "Flags", "Checkpoints", "Streak", "DriftGoal", "FlagGoal",
                                 "CheckGoal", "Health", "Fire"})
            if (core::GameObject* o = engine.find(name, true)) engine.destroy(*o);
        // Destroyed objects leave the world only as a frame passes.
        stepFrames(1);
        // Returns the static game state to its first values, so that no outcome flag from this
        // level can end the next run's loop early.
        SharedState{}.apply();
    }
}

}  // namespace
