#include "tests/support/ArtifactDir.h"
#include "tests/scenes/GameplayGlTest.h"

#include "game/CarBehavior.h"
#include "game/DriftCounter.h"
#include "game/GUIManager.h"
#include "game/GameManager.h"
#include "game/SharedState.h"
#include "platform/core/Random.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/storage/PrefsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "scenes/GameplayScene.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using testing_support::artifactDir;

// What the picture shows, after the car has set off.
enum class Moment {
    Driving,
    // Held in a slide long enough for the streak read-out to show.
    Drifting,
    Paused,
    // The failed panel with its reason, and the complete panel with its figures.
    Failed,
    Complete,
    // The red glow of a wall hit, at its brightest.
    WallHit,
};

struct Shot {
    const char* file;
    const char* environment;
    int level;
    int car;
    int width;
    int height;
    Moment moment;
    // The shared generator's seed: the level run picks the sky and the weather with it.
    std::uint32_t seed;
};

void PrintTo(const Shot& s, std::ostream* os) { *os << s.file; }

// A level a moment after the start, drawn offscreen the way the game draws it.
class GameplayShot : public GameplayGlTest<Shot> {
protected:
    // Share of the picture that changes when the object is hidden.
    float coverage(core::GameObject& object) {
        draw();
        const std::vector<std::uint8_t> with = pixels;
        object.setActive(false);
        draw();
        object.setActive(true);
        std::size_t changed = 0;
        for (std::size_t i = 0; i + 3 < with.size(); i += 4)
            if (std::abs(with[i] - pixels[i]) + std::abs(with[i + 1] - pixels[i + 1]) +
                    std::abs(with[i + 2] - pixels[i + 2]) >
                24)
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
    (env == "snow"     ? GUIManager::lvl_num_snow
     : env == "jungle" ? GUIManager::lvl_num_jungle
                       : GUIManager::lvl_num_desert) = shot.level;
    ASSERT_TRUE(engine.scenes().loadNow(2));
    stepFrames(1);
    GameManager& gm = *engine.findObjectOfType<GameManager>(true);
    core::GameObject& car = *gm.Cars[static_cast<std::size_t>(shot.car)];
    auto& controller = *car.getComponent<vehicle::VehicleController>();

    // Off the line with a touch of steering, so the car is moving when the picture is taken.
    stepSeconds(0.5);
    controller.setInput(0.25f, 1.0f, 0.0f, false);
    stepSeconds(1.2);
    CarBehavior& behavior = *car.getComponent<CarBehavior>();
    const auto cardColourBesideTheButtons = [&](core::GameObject& panel) {
        ASSERT_NO_FATAL_FAILURE(draw());
        const ui::Image& card = *panel.findChild("Card")->getComponent<ui::Image>();
        const glm::vec2 side{card.screenRect().x + 16.0f, card.screenRect().y + card.screenRect().h - 60.0f};
        EXPECT_LE(distance(at(side), rgb(glm::vec3(card.color))), 3);
    };
    switch (shot.moment) {
    case Moment::Driving:
        // Big enough to read on a phone: the car fills a fair share of the picture.
        EXPECT_GT(coverage(car), 0.012f);
        break;
    case Moment::Drifting:
        controller.setInput(0.4f, 1.0f, 0.0f, false);
        stepSeconds(0.9);
        ASSERT_GT(DriftCounter::Drift_Col, 0) << "sliding and scoring";
        EXPECT_TRUE(engine.findByPath("**/driftCount")->activeInHierarchy());
        EXPECT_GT(controller.speedKmh(), 25.0f);
        EXPECT_GT(coverage(car), 0.008f);
        break;
    case Moment::Paused: {
        ASSERT_TRUE(uiSystem->press(*engine.findByPath("**/PauseButton")));
        stepFrames(40);
        ASSERT_TRUE(gm.lvl_pause->activeSelf());
        cardColourBesideTheButtons(*gm.lvl_pause);
        break;
    }
    case Moment::Failed: {
        behavior.flag_collect = 3;
        stepFrames(1);
        CarBehavior::lfail_Target = true;
        stepSeconds(4.3);
        ASSERT_TRUE(gm.lvl_fail->activeSelf());
        stepFrames(1);
        EXPECT_EQ(gm.lvl_fail->findChild("Card/Subtitle")->getComponent<ui::Text>()->text, "Flags 3 / 8");
        cardColourBesideTheButtons(*gm.lvl_fail);
        break;
    }
    case Moment::Complete: {
        prefs->setInt("totalscore", 2600);
        DriftCounter::Drift = 5240;
        behavior.flag_collect = 5;
        behavior.checkpoint_collect = 5;
        stepFrames(1);
        behavior.l_com();
        stepFrames(3);
        ASSERT_TRUE(gm.Lvl_complete->activeSelf());
        cardColourBesideTheButtons(*gm.Lvl_complete);
        // Every row lies inside the card, above the buttons.
        const ui::Rect card = gm.Lvl_complete->findChild("Card")->getComponent<ui::Image>()->screenRect();
        const ui::Rect next = gm.Lvl_complete->findChild("Card/NextButton")->getComponent<ui::Image>()->screenRect();
        core::GameObject& rows = *gm.Lvl_complete->findChild("Card/Results");
        for (std::size_t i = 0; i < rows.childCount(); ++i) {
            const ui::Rect row = rows.child(i).getComponent<ui::Image>()->screenRect();
            EXPECT_GT(row.y, card.y) << i;
            EXPECT_LT(row.y + row.h, next.y) << i;
        }
        break;
    }
    case Moment::WallHit: {
        ui::Slider& health = *behavior.health;
        health.setValue(health.value() - static_cast<float>(behavior.healthval));
        stepSeconds(1.0 / 30.0);
        core::GameObject& glow = *engine.findByPath("**/WallFlash");
        // Red at the edges: a good share of the picture, all of it towards the rim.
        EXPECT_GT(coverage(glow), 0.08f);
        ASSERT_NO_FATAL_FAILURE(draw());
        const glm::ivec3 edge = at(4, size.y / 2);
        EXPECT_GT(edge.x, edge.y + 60) << "red at the left edge: " << edge;
        break;
    }
    }
    ASSERT_NO_FATAL_FAILURE(draw());
    std::string error;
    ASSERT_TRUE(render::Screenshot::save(artifactDir() / shot.file, size, &error)) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Levels, GameplayShot,
    ::testing::Values(Shot{"gameplay-snow-1.png", "snow", 1, 0, 1280, 720, Moment::Driving, 2},
                      Shot{"gameplay-jungle-5.png", "jungle", 5, 2, 1280, 720, Moment::Driving, 1},
                      Shot{"gameplay-desert-10.png", "desert", 10, 4, 1280, 720, Moment::Driving, 6},
                      Shot{"gameplay-snow-1-portrait.png", "snow", 1, 5, 720, 1280, Moment::Driving, 13},
                      Shot{"gameplay-pause.png", "jungle", 5, 1, 1280, 720, Moment::Paused, 5},
                      Shot{"drift-snow-8.png", "snow", 8, 0, 1280, 720, Moment::Drifting, 3},
                      Shot{"drift-jungle-9.png", "jungle", 9, 1, 1280, 720, Moment::Drifting, 4},
                      Shot{"drift-desert-10.png", "desert", 10, 3, 1280, 720, Moment::Drifting, 7},
                      Shot{"drift-jungle-8-portrait.png", "jungle", 8, 2, 720, 1280, Moment::Drifting, 4},
                      Shot{"failed-jungle-5.png", "jungle", 5, 0, 1280, 720, Moment::Failed, 8},
                      Shot{"failed-jungle-5-portrait.png", "jungle", 5, 0, 720, 1280, Moment::Failed, 8},
                      Shot{"complete-desert-8.png", "desert", 8, 2, 1280, 720, Moment::Complete, 9},
                      Shot{"wall-hit-snow-4.png", "snow", 4, 1, 1280, 720, Moment::WallHit, 10}),
    [](const ::testing::TestParamInfo<Shot>& tested) {
        std::string name = tested.param.file;
        name = name.substr(0, name.find('.'));
        for (char& c : name)
            if (c == '-') c = '_';
        return name;
    });

}  // namespace
