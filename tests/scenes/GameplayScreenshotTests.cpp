#include "tests/render/GlFixture.h"

#include "game/GUIManager.h"
#include "game/GameManager.h"
#include "game/SharedState.h"
#include "platform/core/Random.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "scenes/GameplayScene.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct Shot {
    const char* file;
    const char* environment;
    int level;
    int car;
    int width;
    int height;
    bool paused;
    // The shared generator's seed: the level run picks the sky and the weather with it.
    std::uint32_t seed;
};

void PrintTo(const Shot& s, std::ostream* os) { *os << s.file; }

std::filesystem::path artifactDir() {
    if (const char* tmp = std::getenv("KESTROVA_TEST_TMP"); tmp && *tmp)
        return std::filesystem::path(tmp).parent_path() / "test-artifacts";
    return std::filesystem::path(KESTROVA_BUILD_DIR) / "test-artifacts";
}

// A level a moment after the start, drawn offscreen the way the game draws it.
class GameplayShot : public GlFixture, public ::testing::WithParamInterface<Shot> {
protected:
    physics::PhysicsWorld world{engine};

    void SetUp() override {
        SharedState::resetForTests();
        vehicle::VehicleSettings::current() = vehicle::VehicleSettings{};
        ASSERT_NO_FATAL_FAILURE(openWindow(GetParam().width, GetParam().height));
        engine.addSystem(world);
        engine.scenes().registerScene(2, "Gameplay", buildGameplayScene);
    }
    void TearDown() override {
        engine.removeSystem(world);
        GlFixture::TearDown();
        SharedState::resetForTests();
    }

    // Share of the picture that changes when the object is hidden.
    float coverage(core::GameObject& object) {
        draw();
        const std::vector<std::uint8_t> with = pixels;
        object.setActive(false);
        draw();
        object.setActive(true);
        std::size_t changed = 0;
        for (std::size_t i = 0; i + 3 < with.size(); i += 4)
            if (std::abs(with[i] - pixels[i]) + std::abs(with[i + 1] - pixels[i + 1]) + std::abs(with[i + 2] - pixels[i + 2]) > 24)
                ++changed;
        return static_cast<float>(changed) / static_cast<float>(with.size() / 4);
    }
};

TEST_P(GameplayShot, ShowsTheCarInItsWorldUnderTheInterface) {
    const Shot& shot = GetParam();
    const std::string env = shot.environment;
    core::Random::shared().seed(shot.seed);
    GUIManager::carindex = shot.car;
    GUIManager::enviro_snow = env == "snow";
    GUIManager::enviro_jungle = env == "jungle";
    GUIManager::enviro_desert = env == "desert";
    (env == "snow" ? GUIManager::lvl_num_snow : env == "jungle" ? GUIManager::lvl_num_jungle : GUIManager::lvl_num_desert) =
        shot.level;
    ASSERT_TRUE(engine.scenes().loadNow(2));
    stepFrames(1);
    GameManager& gm = *engine.findObjectOfType<GameManager>(true);
    core::GameObject& car = *gm.Cars[static_cast<std::size_t>(shot.car)];
    auto& controller = *car.getComponent<vehicle::VehicleController>();

    // Off the line with a touch of steering, so the car is moving when the picture is taken.
    stepSeconds(0.5);
    controller.setInput(0.25f, 1.0f, 0.0f, false);
    stepSeconds(1.2);
    if (shot.paused) {
        ASSERT_TRUE(uiSystem->press(*engine.findByPath("**/PauseButton")));
        stepFrames(40);
        ASSERT_TRUE(gm.lvl_pause->activeSelf());
    }

    if (!shot.paused) {
        // Big enough to read on a phone: the car fills a fair share of the picture.
        EXPECT_GT(coverage(car), 0.012f);
    } else {
        // The card sits over the game, in its own colour.
        ASSERT_NO_FATAL_FAILURE(draw());
        const ui::Image& card = *gm.lvl_pause->findChild("Card")->getComponent<ui::Image>();
        // Beside the buttons, halfway down.
        const glm::vec2 side{card.screenRect().x + 16.0f, card.screenRect().center().y};
        EXPECT_LE(distance(at(side), rgb(glm::vec3(card.color))), 3);
    }
    ASSERT_NO_FATAL_FAILURE(draw());
    std::string error;
    ASSERT_TRUE(render::Screenshot::save(artifactDir() / shot.file, size, &error)) << error;
}

INSTANTIATE_TEST_SUITE_P(Levels, GameplayShot,
                         ::testing::Values(Shot{"gameplay-snow-1.png", "snow", 1, 0, 1280, 720, false, 2},
                                           Shot{"gameplay-jungle-5.png", "jungle", 5, 2, 1280, 720, false, 1},
                                           Shot{"gameplay-desert-10.png", "desert", 10, 4, 1280, 720, false, 6},
                                           Shot{"gameplay-snow-1-portrait.png", "snow", 1, 5, 720, 1280, false, 13},
                                           Shot{"gameplay-pause.png", "jungle", 5, 1, 1280, 720, true, 5}),
                         [](const ::testing::TestParamInfo<Shot>& info) {
                             std::string name = info.param.file;
                             name = name.substr(0, name.find('.'));
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
