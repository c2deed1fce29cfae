#include "tests/support/EngineFixture.h"

#include "game/GUIManager.h"
#include "game/GameManager.h"
#include "game/SharedState.h"
#include "game/TrackSet.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/core/AssetPaths.h"
#include "platform/core/GameTime.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "scenes/CarFactory.h"
#include "scenes/GameplayScene.h"

#include <glm/glm.hpp>

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unistd.h>

namespace {

enum class Env { Snow, Jungle, Desert };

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

    void SetUp() override {
        SharedState::resetForTests();
        vehicle::VehicleSettings::current() = vehicle::VehicleSettings{};
        engine.addSystem(world);
        engine.addSystem(ui);
        ui.setScreenSize(1280, 720);
        engine.scenes().registerScene(kGameplay, "Gameplay", buildGameplayScene);
    }
    void TearDown() override {
        engine.removeSystem(ui);
        engine.removeSystem(world);
        vehicle::VehicleSettings::current() = vehicle::VehicleSettings{};
        SharedState::resetForTests();
    }

    // Chooses as the menu does and loads the scene.
    void enter(Env env, int level, int car) {
        GUIManager::carindex = car;
        GUIManager::enviro_snow = env == Env::Snow;
        GUIManager::enviro_jungle = env == Env::Jungle;
        GUIManager::enviro_desert = env == Env::Desert;
        GUIManager::lvl_num_snow = env == Env::Snow ? level : 0;
        GUIManager::lvl_num_jungle = env == Env::Jungle ? level : 0;
        GUIManager::lvl_num_desert = env == Env::Desert ? level : 0;
        ASSERT_TRUE(engine.scenes().loadNow(kGameplay));
    }

    GameManager& manager() const { return *engine.findObjectOfType<GameManager>(true); }
    core::GameObject& tracksOf(Env env) const {
        GameManager& m = manager();
        return env == Env::Snow ? *m.Levels_snow : env == Env::Jungle ? *m.Levels_jungle : *m.Levels_desert;
    }
    core::GameObject& sceneryOf(Env env) const {
        GameManager& m = manager();
        return env == Env::Snow ? *m.Levels_snow_enviro : env == Env::Jungle ? *m.Levels_jungle_enviro
                                                                             : *m.Levels_desert_enviro;
    }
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

    // On four wheels, upright, on the spot it started from.
    static void expectParked(const core::GameObject& car, const core::GameObject& spawn) {
        const auto* controller = car.getComponent<vehicle::VehicleController>();
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->wheelsOnGround(), 4);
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
        ASSERT_EQ(tracksOf(env).childCount(), 10u);
        for (std::size_t i = 0; i < 10; ++i)
            EXPECT_EQ(tracksOf(env).child(i).activeSelf(), env == Env::Snow && i == 0) << "level " << i + 1;
    }
    ASSERT_EQ(gm.Cars.size(), static_cast<std::size_t>(kCarCount));
    for (int i = 0; i < kCarCount; ++i) EXPECT_EQ(gm.Cars[i]->activeSelf(), i == 0) << "car " << i;

    core::GameObject& car = *gm.Cars[0];
    core::GameObject& spawn = tracksOf(Env::Snow).child(0).child(0);
    EXPECT_LT(glm::distance(car.transform().position(), spawn.transform().position()), 0.05f);

    stepSeconds(2.0);
    expectParked(car, spawn);

    const auto* drift = find("driftText").getComponent<ui::Text>();
    ASSERT_NE(drift, nullptr);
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
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("kestrova-scenes-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "levels");
    for (const char* kept : {"jungle", "desert"})
        std::filesystem::copy_file(core::AssetPaths::resolve(std::string("levels/") + kept + ".json"),
                                   root / "levels" / (std::string(kept) + ".json"),
                                   std::filesystem::copy_options::overwrite_existing);
    core::AssetPaths::setRootForTests(root);
    enter(Env::Snow, 1, 3);
    core::AssetPaths::setRootForTests({});
    std::filesystem::remove_all(root);

    EXPECT_TRUE(log.contains(core::LogLevel::Error, "snow tracks could not be read"));
    EXPECT_EQ(tracksOf(Env::Snow).childCount(), 0u);
    EXPECT_EQ(tracksOf(Env::Jungle).childCount(), 10u);
    stepSeconds(1.0);
    core::GameObject& car = *manager().Cars[3];
    EXPECT_TRUE(car.activeSelf());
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
        glm::vec2 a, b;
        float keepOut;
        bool first;  // of level 1
    };
    std::map<int, std::vector<Segment>> bands;
    for (const Track& t : set->tracks)
        for (std::size_t i = 1; i < t.line.size(); ++i) {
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
            const glm::mat4 world = renderer->gameObject().transform().worldMatrix();
            const auto& positions = renderer->mesh->positions();
            for (std::size_t i = 0; i < positions.size(); i += 2) {
                const glm::vec3 w = glm::vec3(world * glm::vec4(positions[i], 1.0f));
                const glm::vec2 p{w.x, w.z};
                ++checked;
                for (const Segment& s : bands[static_cast<int>(std::floor(p.y / 25.0f))]) {
                    const glm::vec2 ab = s.b - s.a;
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
    EXPECT_GT(checked, 10000u);
    EXPECT_GT(left, 500);
    EXPECT_GT(right, 500);
    // The environments not being played are not decorated.
    for (Env other : {Env::Snow, Env::Jungle, Env::Desert}) {
        if (other == env) continue;
        EXPECT_EQ(sceneryOf(other).findChild("Props"), nullptr) << nameOf(other);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, EveryEnvironment, ::testing::Values(Env::Snow, Env::Jungle, Env::Desert),
                         [](const ::testing::TestParamInfo<Env>& info) { return std::string(nameOf(info.param)); });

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
    expectParked(*gm.Cars[index], track.child(0));
}

INSTANTIATE_TEST_SUITE_P(Table, EveryCar,
                         ::testing::Combine(::testing::Values(Env::Snow, Env::Jungle, Env::Desert),
                                            ::testing::Range(0, kCarCount)),
                         [](const ::testing::TestParamInfo<std::tuple<Env, int>>& info) {
                             return std::string(nameOf(std::get<0>(info.param))) + "_car" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
