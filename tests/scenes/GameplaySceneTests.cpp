/*
 * Loads the gameplay scene with real physics and interface systems and checks what the player
 * would meet: the chosen track and car, objectives, pausing, scenery, verges, barriers, the chase
 * camera and the return to the last respawn mark. A test sets the shared menu choices, loads the
 * scene, places the car by distance down the centre line, steps frames and reads the components.
 * Track data is read again from the level files, so the built scene is compared with its source.
 * The parameterised suites repeat the checks for each environment and car.
 */
#include "tests/support/EngineFixture.h"
#include "tests/support/TempFolder.h"

#include "game/CarBehavior.h"
#include "game/CarRespawn.h"
#include "game/DriftCounter.h"
#include "game/GUIManager.h"
#include "game/GameManager.h"
#include "game/SharedStateSnapshot.h"
#include "game/TrackSet.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/core/AssetPaths.h"
#include "platform/core/GameTime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CompoundCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/vehicle/ChaseCamera.h"
#include "scenes/TrackEdges.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "scenes/CarFactory.h"
#include "scenes/GameplayScene.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unistd.h>

namespace {

enum class Env { Snow, Jungle, Desert };

// The result is part of the level file's lookup as well as of test names and traces, so changing a
// word here changes which file is read.
const char* nameOf(Env env) {
    switch (env) {
    case Env::Snow: return "snow";
    case Env::Jungle: return "jungle";
    case Env::Desert: return "desert";
    }
    return "?";
}

// The gameplay scene loaded the way the menu loads it (build index 2), in an engine with a
// physics world and an interface system, as in the program.
class GameplayScene : public testing_support::EngineFixture {
protected:
    static constexpr int kGameplay = 2;

    physics::PhysicsWorld world{engine};
    ui::UiSystem ui{engine};

    // Every test starts from the app's first state and leaves the one it found.
    SharedStateSnapshot shared{SharedState{}};

    void SetUp() override {
        // The settings are reached through the engine and assigned afresh before the scene is
        // built, so each test starts from the defaults.
        vehicle::VehicleSettings::of(engine) = vehicle::VehicleSettings{};
        engine.addSystem(world);
        engine.addSystem(ui);
        ui.setScreenSize(1280, 720);
        engine.scenes().registerScene(kGameplay, "Gameplay", buildGameplayScene);
    }
    // The systems are members of this fixture and are destroyed before the base fixture, so they
    // are taken out of the engine while they still exist.
    void TearDown() override {
        engine.removeSystem(ui);
        engine.removeSystem(world);
        vehicle::VehicleSettings::of(engine) = vehicle::VehicleSettings{};
    }

    // Chooses as the menu does and loads the scene.
    void enter(Env env, int level, int car) {
        // One flag is set and the other two levels are 0, so a test that loads the scene several
        // times carries nothing over from the choice before.
        GUIManager::carindex = car;
        GUIManager::enviro_snow = env == Env::Snow;
        GUIManager::enviro_jungle = env == Env::Jungle;
        GUIManager::enviro_desert = env == Env::Desert;
        GUIManager::lvl_num_snow = env == Env::Snow ? level : 0;
        GUIManager::lvl_num_jungle = env == Env::Jungle ? level : 0;
        GUIManager::lvl_num_desert = env == Env::Desert ? level : 0;
        // A failed ASSERT leaves this function but not its caller, which is why callers wrap the
        // call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(engine.scenes().loadNow(kGameplay));
    }

    // Looked up on each call and not kept, because a test may load the scene again and the earlier
    // manager goes with the earlier scene.
    GameManager& manager() const { return *engine.findObjectOfType<GameManager>(true); }
    core::GameObject& tracksOf(Env env) const {
        GameManager& m = manager();
        return env == Env::Snow ? *m.Levels_snow : env == Env::Jungle ? *m.Levels_jungle : *m.Levels_desert;
    }
    core::GameObject& sceneryOf(Env env) const {
        GameManager& m = manager();
        return env == Env::Snow     ? *m.Levels_snow_enviro
               : env == Env::Jungle ? *m.Levels_jungle_enviro
                                    : *m.Levels_desert_enviro;
    }
    // The pattern matches at any depth. A missing name throws instead of giving null, so callers
    // can use the result at once and the failure says which name was wrong.
    core::GameObject& find(const std::string& name) const {
        core::GameObject* o = engine.findByPath("**/" + name);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }

    std::string logText() const {
        std::string s;
        for (const auto& line : log.lines()) s += "  " + line.tag + ": " + line.message + "\n";
        return s;
    }

    // Where a car would stand on the track: `along` metres down the centre line, `sideways`
    // to the driver's right, heading `turn` degrees right of the direction of travel.
    struct Place {
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 forward;
    };
    // The track lives on the ground plane, with the y of its 2D points holding world z. Turning
    // the direction a quarter gives the driver's right: for travel along +z, dir is (0, 1) and
    // right is (-1, 0), which is toward -x.
    static Place placeOn(const Track& t, float along, float sideways, float turn = 0.0f) {
        const glm::vec2 dir = t.directionAt(along);
        const glm::vec2 right{-dir.y, dir.x};
        const glm::vec2 p = t.pointAt(along) + right * sideways;
        // Facing along dir is a turn of atan2(x, z) about up; "right" is toward -x of the car.
        const float heading = std::atan2(dir.x, dir.y) - glm::radians(turn);
        // For travel along +z atan2(0, 1) is 0, and a turn of 90 degrees gives a heading of -90,
        // which swings the car's forward axis from +z to -x, the driver's right.
        const glm::quat q = glm::angleAxis(heading, glm::vec3(0, 1, 0));
        // The 0.6 m of height leaves the wheels clear of the ground, so the car drops onto them
        // and does not start inside the road.
        return {{p.x, 0.6f, p.y}, q, q * glm::vec3(0, 0, 1)};
    }
    static void put(core::GameObject& car, const Place& at, float speed = 0.0f) {
        auto* body = car.getComponent<physics::RigidBody>();
        body->teleport(at.position, at.rotation);
        // Set even when the speed is 0, so that a car moved in the middle of a run does not keep
        // the velocity it had. It points along the car's heading, not along the track.
        body->setVelocity(at.forward * speed);
    }
    // Reads the level file and not the scene. Levels count from 1 and the vector from 0, so level
    // 8 is tracks[7]; the caller must ask for a level the file has.
    static Track trackOf(Env env, int level) {
        std::string error;
        std::optional<TrackSet> set = TrackSet::load(TrackSet::fileFor(nameOf(env)), &error);
        if (!set) throw std::runtime_error(error);
        return set->tracks[static_cast<std::size_t>(level - 1)];
    }
    // A stretch of road with no wall within `clear` metres of `along`, searching on from `from`.
    static float awayFromWalls(const Track& t, float from, float clear = 45.0f) {
        // Tries a place every 5 m. With from 150, clear 45 and one wall at 180, the places from
        // 150 to 220 are turned down and 225 is returned, being exactly 45 away. The search stops
        // short of the road's end by the same clearance, and if nothing fits the starting place
        // comes back, wall or not.
        for (float d = from; d < t.length() - clear; d += 5.0f)
            if (std::none_of(t.walls.begin(), t.walls.end(),
                             [&](const Track::Wall& w) { return std::abs(w.at - d) < clear; }))
                return d;
        return from;
    }
    // Metres from the centre line, on the ground plane.
    static float offCentre(const Track& t, const core::GameObject& car, float hint) {
        // Height is dropped by taking x and z alone. The hint is a distance down the line near the
        // car, so the nearest point is looked for around there.
        const glm::vec3 at = car.transform().position();
        const glm::vec2 p{at.x, at.z};
        return glm::length(p - t.pointAt(t.nearestDistance(p, hint, 80.0f)));
    }

    // On four wheels, upright, on the spot it started from.
    static void expectParked(const core::GameObject& car, const core::GameObject& spawn) {
        const auto* controller = car.getComponent<vehicle::VehicleController>();
        // Stops this helper before the pointer is used; the calling test goes on.
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->wheelsOnGround(), 4);
        // An up vector with y above 0.97 allows a tilt of about 14 degrees.
        EXPECT_GT(car.transform().up().y, 0.97f);
        const glm::vec3 at = car.transform().position();
        const glm::vec3 from = spawn.transform().position();
        EXPECT_LT(glm::length(glm::vec2(at.x - from.x, at.z - from.z)), 0.5f) << car.name();
        EXPECT_GT(at.y, 0.0f);
        EXPECT_LT(at.y, 0.6f);
    }
};

TEST_F(GameplayScene, ASnowLevelStartsOnItsTrackWithItsObjectiveAndPausesFromItsButton) {
    ASSERT_NO_FATAL_FAILURE(enter(Env::Snow, 1, 0));
    stepFrames(1);
    GameManager& gm = manager();

    for (Env env : {Env::Snow, Env::Jungle, Env::Desert}) {
        SCOPED_TRACE(nameOf(env));
        EXPECT_EQ(sceneryOf(env).activeSelf(), env == Env::Snow);
        // All three environments hold their ten tracks in the scene at once, and choosing a level
        // only switches objects on and off, so the inactive ones are checked as well.
        ASSERT_EQ(tracksOf(env).childCount(), 10u);
        for (std::size_t i = 0; i < 10; ++i)
            EXPECT_EQ(tracksOf(env).child(i).activeSelf(), env == Env::Snow && i == 0) << "level " << i + 1;
    }
    ASSERT_EQ(gm.Cars.size(), static_cast<std::size_t>(kCarCount));
    for (int i = 0; i < kCarCount; ++i) EXPECT_EQ(gm.Cars[i]->activeSelf(), i == 0) << "car " << i;

    core::GameObject& car = *gm.Cars[0];
    // The first child of a track is its spawn point, and levels are stored from index 0.
    core::GameObject& spawn = tracksOf(Env::Snow).child(0).child(0);
    EXPECT_LT(glm::distance(car.transform().position(), spawn.transform().position()), 0.05f);

    // The first check, after one frame, is of the placing; these two seconds let the suspension
    // settle before the car is judged as parked.
    stepSeconds(2.0);
    expectParked(car, spawn);

    const auto* drift = find("driftText").getComponent<ui::Text>();
    ASSERT_NE(drift, nullptr);
    // The first snow level has a drift target alone, so the counter shows it while the flag and
    // checkpoint read-outs stay hidden.
    EXPECT_EQ(drift->text, "Drift Point 0 / 1500");
    EXPECT_TRUE(drift->gameObject().activeInHierarchy());
    EXPECT_FALSE(find("flagText").activeInHierarchy());
    EXPECT_FALSE(find("checkpointtext").activeInHierarchy());
    core::GameObject& objective = find("Drift_objective");
    EXPECT_TRUE(objective.activeInHierarchy());
    EXPECT_EQ(objective.child(0).getComponent<ui::Text>()->text, "1500");
    // Every reference the level run and the car read is set.
    EXPECT_FALSE(log.contains("is not set")) << logText();
    EXPECT_EQ(log.count(core::LogLevel::Error), 0) << logText();

    ASSERT_TRUE(ui.press(find("PauseButton")));
    stepFrames(1);
    // Pausing swaps three things together: the time scale, the driving interface for the pause
    // card, and the camera. Resuming has to work from the paused scale, so a button must not
    // depend on game time running.
    EXPECT_EQ(engine.time().timeScale(), core::GameTime::kPausedScale);
    EXPECT_TRUE(gm.lvl_pause->activeSelf());
    EXPECT_FALSE(gm.game_play->activeSelf());
    EXPECT_TRUE(gm.newcam->gameObject().activeSelf());

    ASSERT_TRUE(ui.press(*gm.lvl_pause->findChild("Card/ResumeButton")));
    stepFrames(1);
    EXPECT_EQ(engine.time().timeScale(), 1.0);
    EXPECT_FALSE(gm.lvl_pause->activeSelf());
    EXPECT_TRUE(gm.game_play->activeSelf());
}

TEST_F(GameplayScene, AnUnreadableLevelFileLeavesThatEnvironmentWithoutTracksAndTheLevelStillRuns) {
    const testing_support::TempFolder temp;
    const std::filesystem::path root = temp.path();
    std::filesystem::create_directories(root / "levels");
    // Only two of the three level files are copied, so the snow tracks have nothing to be read
    // from while the other environments still load.
    for (const char* kept : {"jungle", "desert"})
        std::filesystem::copy_file(core::AssetPaths::resolve(std::string("levels/") + kept + ".json"),
                                   root / "levels" / (std::string(kept) + ".json"),
                                   std::filesystem::copy_options::overwrite_existing);
    core::AssetPaths::setRootForTests(root);
    // Called without the fatal-failure wrapper, so the asset root is put back below even if the
    // load fails.
    enter(Env::Snow, 1, 3);
    // The override is lifted before the folder is removed, so later lookups do not go to a root
    // that is gone.
    core::AssetPaths::setRootForTests({});
    std::filesystem::remove_all(root);

    EXPECT_TRUE(log.contains(core::LogLevel::Error, "snow tracks could not be read"));
    EXPECT_EQ(tracksOf(Env::Snow).childCount(), 0u);
    EXPECT_EQ(tracksOf(Env::Jungle).childCount(), 10u);
    stepSeconds(1.0);
    core::GameObject& car = *manager().Cars[3];
    EXPECT_TRUE(car.activeSelf());
    // The scenery is built apart from the tracks: its ground is there without a road, and the car
    // stands on it with four wheels.
    EXPECT_TRUE(sceneryOf(Env::Snow).activeSelf());
    EXPECT_EQ(car.getComponent<vehicle::VehicleController>()->wheelsOnGround(), 4);
}

class EveryEnvironment : public GameplayScene, public ::testing::WithParamInterface<Env> {};

TEST_P(EveryEnvironment, DecoratesBothSidesOfTheRoadsButNeverARoad) {
    const Env env = GetParam();
    ASSERT_NO_FATAL_FAILURE(enter(env, 1, 0));
    stepFrames(1);
    std::string error;
    const std::optional<TrackSet> set = TrackSet::load(TrackSet::fileFor(nameOf(env)), &error);
    ASSERT_TRUE(set) << error;

    // Every centre-line segment with its keep-out (half the road plus 6 m), by 25 m band of z.
    struct Segment {
        // Both ends are ground-plane points, with world z in y.
        glm::vec2 a, b;
        float keepOut;
        bool first;  // of level 1
    };
    // Sorting the segments by z spares each vertex a comparison with every road of the
    // environment.
    std::map<int, std::vector<Segment>> bands;
    // All the tracks count and not just the one being played, since the same scenery serves each
    // level of the environment.
    for (const Track& t : set->tracks)
        for (std::size_t i = 1; i < t.line.size(); ++i) {
            // A segment goes into each band it crosses and one more on either side. From z = 30 to
            // 60 it crosses bands 1 and 2 and is listed in 0 to 3. A vertex therefore needs only
            // its own band's list to meet each segment less than 25 m away, so the keep-out must
            // stay below 25 m.
            const Segment s{t.line[i - 1], t.line[i], t.width * 0.5f + 6.0f, t.level == 1};
            for (int band = static_cast<int>(std::floor(std::min(s.a.y, s.b.y) / 25.0f)) - 1;
                 band <= static_cast<int>(std::floor(std::max(s.a.y, s.b.y) / 25.0f)) + 1; ++band)
                bands[band].push_back(s);
        }

    core::GameObject& scenery = sceneryOf(env);
    ASSERT_NE(scenery.findChild("Props"), nullptr);
    ASSERT_NE(scenery.findChild("Far"), nullptr);
    int left = 0;
    int right = 0;
    std::size_t checked = 0;
    for (const char* part : {"Props", "Far"}) {
        for (const auto* renderer : scenery.findChild(part)->getComponentsInChildren<render::MeshRenderer>(true)) {
            const glm::mat4 toWorld = renderer->gameObject().transform().worldMatrix();
            const auto& positions = renderer->mesh->positions();
            // Every second vertex is enough of a sample and halves the work.
            for (std::size_t i = 0; i < positions.size(); i += 2) {
                const glm::vec3 w = glm::vec3(toWorld * glm::vec4(positions[i], 1.0f));
                const glm::vec2 p{w.x, w.z};
                ++checked;
                // A band without roads yields an empty list, so vertices far from any road pass
                // untested but still count as checked.
                for (const Segment& s : bands[static_cast<int>(std::floor(p.y / 25.0f))]) {
                    const glm::vec2 ab = s.b - s.a;
                    // k is where the vertex projects onto the segment, clamped to its ends, so d
                    // is the distance to the nearest point of the piece and not of the endless
                    // line. With a segment 10 m long and a vertex 12 m along it, k becomes 1 and
                    // the far end is measured.
                    const float k = std::clamp(glm::dot(p - s.a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
                    const float d = glm::length(p - (s.a + ab * k));
                    ASSERT_GE(d, s.keepOut - 0.01f) << part << " vertex at (" << p.x << ", " << p.y << ") is on a road";
                    // Beside level 1's road, away from its ends: which side?
                    if (s.first && d < s.keepOut + 20.0f && k > 0.0f && k < 1.0f && p.y > 20.0f && p.y < 400.0f)
                        (ab.x * (p.y - s.a.y) - ab.y * (p.x - s.a.x) > 0.0f ? left : right) += 1;
                }
            }
        }
    }
    // The loops above would pass on empty scenery, so these minimums prove there was something to
    // check. The side counters go up once for each nearby segment of level 1, so one vertex may be
    // counted several times.
    EXPECT_GT(checked, 10000u);
    EXPECT_GT(left, 500);
    EXPECT_GT(right, 500);
    // The environments not being played are not decorated.
    for (Env other : {Env::Snow, Env::Jungle, Env::Desert}) {
        if (other == env) continue;
        EXPECT_EQ(sceneryOf(other).findChild("Props"), nullptr) << nameOf(other);
    }
}

// Applies to all TEST_P cases of this suite, including those written further down.
INSTANTIATE_TEST_SUITE_P(Table, EveryEnvironment, ::testing::Values(Env::Snow, Env::Jungle, Env::Desert),
                         [](const ::testing::TestParamInfo<Env>& tested) { return std::string(nameOf(tested.param)); });

// Off the road the ground holds a car back hard, and the barriers stop a car aimed at them
// before it reaches the scenery; the road itself is the fast way.
TEST_P(EveryEnvironment, TheVergeSlowsACarOffTheRoadAndTheBarriersKeepItFromTheScenery) {
    const Env env = GetParam();
    ASSERT_NO_FATAL_FAILURE(enter(env, 3, 0));
    stepSeconds(0.5);
    const Track t = trackOf(env, 3);
    core::GameObject& car = *manager().Cars[0];
    auto& controller = *car.getComponent<vehicle::VehicleController>();
    // Child 2 is level 3, the same track that was read from the file above.
    core::GameObject& track = tracksOf(env).child(2);
    ASSERT_NE(track.findChild("Barrier"), nullptr);
    for (const auto* renderer : track.findChild("Barrier")->getComponentsInChildren<render::MeshRenderer>()) {
        ASSERT_NE(renderer->gameObject().getComponent<physics::CompoundCollider>(), nullptr);
        EXPECT_TRUE(renderer->gameObject().tag().empty() || !renderer->gameObject().compareTag("wall"));
    }

    // Coasting at 72 km/h for 1.5 s: down the middle of the road, and down the verge.
    const float verge = t.width * 0.5f + 2.5f;
    // Index 0 is the run on the road and index 1 the run on the verge.
    float after[2] = {0, 0};
    int offRoadWheels[2] = {0, 0};
    // 45 m clear of walls is plenty: at 20 m/s for 1.5 s the car covers 30 m at most.
    const float coast = awayFromWalls(t, 150.0f);
    for (int i = 0; i < 2; ++i) {
        // Both runs start at the same distance and speed, so the ground under the wheels is what
        // differs between them.
        put(car, placeOn(t, coast, i == 0 ? 0.0f : verge), 20.0f);
        stepSeconds(1.5);
        after[i] = controller.speedKmh();
        offRoadWheels[i] = controller.wheelsOffRoad();
        EXPECT_EQ(controller.wheelsOnGround(), 4);
    }
    EXPECT_EQ(offRoadWheels[0], 0);
    EXPECT_EQ(offRoadWheels[1], 4);
    EXPECT_GT(after[0], 60.0f);
    // Measured against the road run and not a fixed speed: if the road leaves 70 km/h, the verge
    // has to leave less than 42.
    EXPECT_LT(after[1], 0.6f * after[0]) << "road " << after[0] << " verge " << after[1];

    // Flat out at 90 km/h, aimed 35 degrees off the line at either edge: it never gets
    // past the barrier line.
    const float aim = awayFromWalls(t, coast + 60.0f);
    // The sign turns the car toward the right edge and then the left, from the middle of the road
    // each time.
    for (float side : {1.0f, -1.0f}) {
        SCOPED_TRACE(side > 0 ? "right" : "left");
        put(car, placeOn(t, aim, 0.0f, 35.0f * side), 25.0f);
        controller.setInput(0.0f, 1.0f, 0.0f, false);
        float widest = 0.0f;
        // 2.5 s at 60 frames a second. The widest offset is kept from each frame, because a car
        // that broke through and came back would look fine at the end.
        for (int i = 0; i < 150; ++i) {
            stepFrames(1);
            widest = std::max(widest, offCentre(t, car, aim));
        }
        controller.clearInput();
        // The car has to get more than a metre past the road's edge; if it stayed on the road, the
        // barrier would not have been tested at all.
        EXPECT_GT(widest, t.width * 0.5f + 1.0f);
        EXPECT_LT(widest, TrackEdges::barrierOffset(t)) << "the car got through the barrier";
    }
}

TEST_P(EveryEnvironment, ThePropsBesideTheRoadsAndTheFarHillsAreSolid) {
    const Env env = GetParam();
    ASSERT_NO_FATAL_FAILURE(enter(env, 1, 0));
    stepFrames(1);
    core::GameObject& scenery = sceneryOf(env);
    std::size_t parts = 0;
    int checked = 0;
    for (const auto& patch : scenery.findChild("Props")->children()) {
        const auto* solid = patch->getComponent<physics::CompoundCollider>();
        ASSERT_NE(solid, nullptr);
        // Counted for each patch, including those the ray check below skips.
        parts += solid->parts.size();
        // A ray at bumper height into the first prop of a patch among the roads meets the
        // patch (further out, the far hills stand over some).
        if (solid->parts.empty() || std::abs(solid->parts.front().center.x) > 100.0f) continue;
        ++checked;
        const glm::vec3 c = solid->parts.front().center;
        // The ray starts a metre outside the prop on its +x side and runs inward to its centre.
        // For a prop at x = 10 with radius 1.5 it goes from 12.5 to 10, at a height of 0.5 m.
        const float r = solid->parts.front().radius;
        physics::RaycastHit hit;
        ASSERT_TRUE(world.raycast({c.x + r + 1.0f, 0.5f, c.z}, {c.x, 0.5f, c.z}, &hit));
        // Any patch under Props will do, as a neighbouring prop may stand in front of the chosen
        // one.
        EXPECT_TRUE(hit.object && hit.object->parent() && hit.object->parent()->name() == "Props")
            << (hit.object ? hit.object->name() : "nothing");
    }
    EXPECT_GT(parts, 500u);
    // Empty and distant patches are skipped, so this makes sure some rays were really cast.
    EXPECT_GT(checked, 5);
    const auto* far = scenery.findChild("Far")->getComponent<physics::CompoundCollider>();
    ASSERT_NE(far, nullptr);
    EXPECT_GT(far->parts.size(), 20u);
}

// The chase camera stays out of a tree standing between the car and where it wants to be.
TEST_F(GameplayScene, TheChaseCameraIsPulledInFrontOfATreeBehindTheCar) {
    ASSERT_NO_FATAL_FAILURE(enter(Env::Snow, 1, 0));
    stepFrames(1);
    const physics::CompoundCollider* solid = nullptr;
    const physics::CompoundCollider::Part* tree = nullptr;
    for (const auto& patch : sceneryOf(Env::Snow).findChild("Props")->children()) {
        const auto* s = patch->getComponent<physics::CompoundCollider>();
        // Takes the first capsule wide and tall enough to stand in the camera's way; the test on
        // tree keeps later matches from replacing it. Its collider is kept too, because the
        // neighbours in the same patch are checked at the end.
        for (const auto& p : s->parts)
            if (!tree && p.kind == physics::CompoundCollider::Part::Kind::Capsule && p.radius > 1.7f &&
                p.height > 6.0f) {
                tree = &p;
                solid = s;
            }
    }
    ASSERT_NE(tree, nullptr);
    // The car faces away from the tree, its tail a metre and a half from the foliage.
    core::GameObject& car = *manager().Cars[0];
    const glm::vec3 foot{tree->center.x, 0.0f, tree->center.z};
    // A quarter turn about up points the car along +x. It stands on the +x side of the tree, 3.5 m
    // beyond the foliage radius, so the place behind it where the camera wants to be runs into the
    // tree. With a radius of 2 the car's centre is 5.5 m from the trunk's axis.
    const glm::quat away = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    const glm::vec3 at = foot + away * glm::vec3(0, 0, tree->radius + 3.5f) + glm::vec3(0, 0.6f, 0);
    car.getComponent<physics::RigidBody>()->teleport(at, away);
    auto* chase = engine.findObjectOfType<vehicle::ChaseCamera>();
    ASSERT_NE(chase, nullptr);
    // The car has just jumped from the start line, so the camera is snapped to it and then given
    // half a second under its normal update.
    chase->snap();
    stepSeconds(0.5);

    const glm::vec3 eye = chase->transform().position();
    const glm::vec3 car2 = car.transform().position();
    // Only the distance over the ground counts, and it has to be at least a metre shorter than the
    // camera's usual one.
    EXPECT_LT(glm::length(glm::vec2(eye.x - car2.x, eye.z - car2.z)), chase->distance - 1.0f) << "not pulled in";
    // Outside every prop of that patch (capsules along y, balls).
    for (const auto& p : solid->parts) {
        // The nearest point of a capsule's axis to the eye. The axis is the height less a radius
        // at each end: 8 m tall with radius 2 gives half = 2, so y is clamped to 2 m either side
        // of the centre. The max with 0 turns a capsule shorter than its own width into a ball.
        glm::vec3 nearest = p.center;
        if (p.kind == physics::CompoundCollider::Part::Kind::Capsule) {
            const float half = std::max(0.0f, p.height * 0.5f - p.radius);
            nearest.y = std::clamp(eye.y, p.center.y - half, p.center.y + half);
        }
        EXPECT_GT(glm::distance(eye, nearest), p.radius + 0.2f) << "the camera is inside a prop";
    }
}

// Off the road, on its roof or stuck for a few seconds, or at once when asked, the car goes
// back to the last respawn mark it passed, facing along the track, and the run goes on with
// every counter as it was.
TEST_F(GameplayScene, ACarOffTheRoadOnItsRoofStuckOrResetGoesBackToTheLastMarkWithItsCounters) {
    // The two waits bracket the moment of the respawn, so one that comes too early fails as well
    // as one that comes too late. The reset case acts at once and does not use them.
    struct Case {
        const char* name;
        float waitBefore;  // seconds with no respawn yet
        float waitAfter;   // more seconds by which it has happened
        const char* reason;
    };
    const Case cases[] = {
        {"off the road", 2.5f, 1.0f, "off the road"},
        {"on its roof", 2.0f, 1.5f, "upside down"},
        {"stuck", 3.5f, 2.0f, "stuck"},
        {"reset", 0.0f, 0.0f, "reset"},
    };
    const Track t = trackOf(Env::Snow, 8);
    const std::vector<float> marks = t.respawnMarks();
    ASSERT_GE(marks.size(), 4u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scene is loaded again for each case, so the respawn count starts at zero and nothing
        // of the earlier case is left.
        ASSERT_NO_FATAL_FAILURE(enter(Env::Snow, 8, 2));
        stepSeconds(0.5);
        core::GameObject& car = *manager().Cars[2];
        auto& controller = *car.getComponent<vehicle::VehicleController>();
        auto& respawn = *car.getComponent<CarRespawn>();
        auto& objectives = *car.getComponent<CarBehavior>();
        // Past the third mark, with a run behind it.
        put(car, placeOn(t, marks[2] + 6.0f, 0.0f));
        // The marks passed are noted while frames run, so the car needs a few of them here before
        // it is moved on.
        stepFrames(3);
        ASSERT_EQ(respawn.lastMark(), 2);
        // Values a fresh run would not have, so a respawn that restarted the counters would show.
        DriftCounter::Drift = 1234;
        objectives.flag_collect = 3;
        objectives.checkpoint_collect = 2;
        objectives.health->setValue(64.0f);

        // 30 m past the mark, far enough that a car left where it was cannot pass the check for
        // being within a metre of it.
        const float along = marks[2] + 30.0f;
        if (std::string(c.name) == "off the road") put(car, placeOn(t, along, t.width * 0.5f + 2.0f));
        if (std::string(c.name) == "on its roof") {
            // With the righting torque off it stays there.
            controller.tuning.uprightStrength = 0.0f;
            Place roof = placeOn(t, along, 0.0f);
            // Multiplying on the right rolls the car about its own long axis, so it lies on its
            // roof but still points down the track.
            roof.rotation = roof.rotation * glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 0, 1));
            roof.position.y = 1.2f;
            put(car, roof);
        }
        if (std::string(c.name) == "stuck") {
            // Nose against a block on the road, on the throttle.
            const Place block = placeOn(t, along + 3.2f, 0.0f);
            core::GameObject& rock = make("Rock");
            rock.transform().setLocalPosition(block.position);
            rock.transform().setLocalRotation(block.rotation);
            rock.addComponent<physics::BoxCollider>().size = {6.0f, 2.0f, 1.0f};
            put(car, placeOn(t, along, 0.0f));
            controller.setInput(0.0f, 1.0f, 0.0f, false);
        }
        if (std::string(c.name) == "reset") {
            put(car, placeOn(t, along, t.width * 0.5f + 2.0f), 10.0f);
            // Two frames are far less than the 2.5 s the verge allows, so the respawn that follows
            // can only come from the request. It goes through the bindings by name, the way a
            // button reaches a script.
            stepFrames(2);
            ASSERT_TRUE(engine.bindings().invoke(respawn, "ResetToRoad"));
        } else {
            int frames = 0;
            // For the verge this is (2.5 + 1.0) * 60 = 210 frames, and the count reached must be
            // at least 150. The loop ends on the very frame of the respawn, so the checks below
            // see the car before it can move off.
            const int limit = static_cast<int>((c.waitBefore + c.waitAfter) * 60.0f);
            while (respawn.respawns() == 0 && frames < limit) {
                stepFrames(1);
                ++frames;
            }
            EXPECT_GE(frames, static_cast<int>(c.waitBefore * 60.0f)) << "put back too soon";
        }
        controller.clearInput();
        // Only the stuck case made a rock; in the others the lookup gives null and nothing is
        // destroyed.
        if (core::GameObject* rock = engine.find("Rock")) engine.destroy(*rock);
        EXPECT_EQ(respawn.respawns(), 1);
        EXPECT_EQ(respawn.lastReason(), c.reason);
        // At the mark, facing along the track, upright and still.
        const Place mark = placeOn(t, marks[2], 0.0f);
        const glm::vec3 at = car.transform().position();
        EXPECT_LT(glm::length(glm::vec2(at.x - mark.position.x, at.z - mark.position.z)), 1.0f);
        // A dot product above 0.99 keeps the heading within about 8 degrees of the track's
        // direction.
        EXPECT_GT(glm::dot(car.transform().forward(), mark.forward), 0.99f);
        EXPECT_GT(car.transform().up().y, 0.95f);
        const glm::vec3 v = car.getComponent<physics::RigidBody>()->velocity();
        EXPECT_LT(glm::length(glm::vec2(v.x, v.z)), 0.3f);
        auto* fade = engine.findByPath("**/RespawnFade");
        ASSERT_NE(fade, nullptr);
        EXPECT_TRUE(fade->activeSelf());
        // The run carries on as it was.
        EXPECT_EQ(DriftCounter::Drift, 1234);
        EXPECT_EQ(objectives.flag_collect, 3);
        EXPECT_EQ(objectives.checkpoint_collect, 2);
        EXPECT_EQ(objectives.health->value(), 64.0f);
        // Being put back is neither a failure nor a finish, so none of the run's end flags may be
        // set.
        EXPECT_FALSE(CarBehavior::lfail || CarBehavior::lfail_Target || CarBehavior::lcom);
        // The fade is gone within a second.
        stepSeconds(1.0);
        EXPECT_FALSE(fade->activeSelf());
    }
}

class EveryCar : public GameplayScene, public ::testing::WithParamInterface<std::tuple<Env, int>> {};

TEST_P(EveryCar, BuildsInEachEnvironmentAndSettlesOnItsWheels) {
    const auto [env, index] = GetParam();
    // Between them the cases visit all ten levels.
    const int level = env == Env::Snow ? index + 1 : env == Env::Jungle ? index + 5 : 10 - index;
    ASSERT_NO_FATAL_FAILURE(enter(env, level, index));
    stepSeconds(1.0);
    GameManager& gm = manager();
    for (int i = 0; i < kCarCount; ++i) EXPECT_EQ(gm.Cars[i]->activeSelf(), i == index) << "car " << i;
    core::GameObject& track = tracksOf(env).child(static_cast<std::size_t>(level - 1));
    EXPECT_TRUE(track.activeSelf());
    // Being on the spawn of this level's own track shows that car and track were chosen together.
    expectParked(*gm.Cars[index], track.child(0));
}

// Every environment is paired with every car, since the choice of one must not disturb the other.
INSTANTIATE_TEST_SUITE_P(Table, EveryCar,
                         ::testing::Combine(::testing::Values(Env::Snow, Env::Jungle, Env::Desert),
                                            ::testing::Range(0, kCarCount)),
                         [](const ::testing::TestParamInfo<std::tuple<Env, int>>& tested) {
                             // Gives names such as snow_car0.
                             return std::string(nameOf(std::get<0>(tested.param))) + "_car" +
                                    std::to_string(std::get<1>(tested.param));
                         });

}  // namespace
