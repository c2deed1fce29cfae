/*
 * Loads a level in each environment, drives the car for a moment, draws the scene offscreen and
 * holds the draw calls and triangles of the main and minimap cameras to fixed limits. The
 * parameter picks environment, level, quality and picture size; the base fixture opens a window of
 * that size, and the drive ends in the draw whose statistics the test reads. Each run also leaves
 * a screenshot named after its parameter.
 */
#include "tests/support/ArtifactDir.h"
#include "tests/scenes/GameplayGlTest.h"

#include "game/GUIManager.h"
#include "game/GameManager.h"
#include "game/SharedState.h"
#include "platform/core/Random.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderQuality.h"
#include "platform/storage/PrefsStore.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "scenes/GameplayScene.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

using testing_support::artifactDir;

using Level = render::RenderQuality::Level;

struct Drive {
    const char* environment;
    int level;
    Level quality;
    int width = 1280;
    int height = 720;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter of a
// failing test.
void PrintTo(const Drive& d, std::ostream* os) {
    *os << d.environment << " " << d.level << " " << render::RenderQuality::name(d.quality) << " " << d.width << "x"
        << d.height;
}

// Used for both the screenshot and the test name. The level is left out, so a list with two levels
// of one environment at the same quality and size would give two tests one name, which GoogleTest
// refuses.
std::string nameOf(const Drive& d) {
    return std::string(d.environment) + "-" + std::string(render::RenderQuality::name(d.quality)) + "-" +
           std::to_string(d.width) + "x" + std::to_string(d.height);
}

// A level a moment after the start, drawn offscreen at 1280 x 720, counting what was drawn.
class GameplayDraws : public GameplayGlTest<Drive> {
protected:
    void enterAndDrive(const Drive& d) {
        const std::string env = d.environment;
        // A fixed seed makes whatever draws from the shared generator repeat from run to run, so
        // the counts can be compared.
        core::Random::shared().seed(3);
        GUIManager::carindex = 0;
        GUIManager::enviro_snow = env == "snow";
        GUIManager::enviro_jungle = env == "jungle";
        GUIManager::enviro_desert = env == "desert";
        // Just the chosen environment gets a level number; the other two are 0, in step with the
        // flags above.
        GUIManager::lvl_num_snow = env == "snow" ? d.level : 0;
        GUIManager::lvl_num_jungle = env == "jungle" ? d.level : 0;
        GUIManager::lvl_num_desert = env == "desert" ? d.level : 0;
        ASSERT_TRUE(engine.scenes().loadNow(2));
        stepFrames(1);
        GameManager& gm = *engine.findObjectOfType<GameManager>(true);
        auto& controller = *gm.Cars[0]->getComponent<vehicle::VehicleController>();
        stepSeconds(0.5);
        controller.setInput(0.1f, 1.0f, 0.0f, false);
        stepSeconds(1.5);
        // Set after the drive and just before the draw, so the statistics read afterwards are of a
        // frame at this quality.
        renderer->setQuality(d.quality);
        ASSERT_NO_FATAL_FAILURE(draw());
    }
};

TEST_P(GameplayDraws, CountsWhatEachCameraDraws) {
    ASSERT_NO_FATAL_FAILURE(enterAndDrive(GetParam()));
    const render::RenderStats& stats = renderer->lastFrameStats();
    std::cout << render::RenderQuality::name(GetParam().quality) << " " << GetParam().environment << ":\n"
              << stats.describe();
    const render::RenderStats::Pass* main = stats.find("CarCamera1");
    const render::RenderStats::Pass* map = stats.find("MinimapCam");
    // Both passes are looked up by camera name and dereferenced below, so a renamed or idle camera
    // has to stop the test here.
    ASSERT_TRUE(main);
    ASSERT_TRUE(map);
    // The ground, the props near the road, the track and the car; what the fog hides and
    // the other environments' tracks are left out (this was 127 draws, 128k triangles).
    EXPECT_GT(main->meshes.draws, 10);
    // The lower bound catches an empty picture, which would pass the two upper ones.
    EXPECT_LT(main->meshes.draws, 75);
    EXPECT_LT(main->total().triangles, 80000u);
    // The minimap: only the road and its markers.
    EXPECT_LE(map->meshes.draws, 8);
    EXPECT_LT(map->total().triangles, 10000u);
    std::string error;
    ASSERT_TRUE(render::Screenshot::save(artifactDir() / ("draws-" + nameOf(GetParam()) + ".png"), size, &error))
        << error;
}

// Three qualities times three environments times two sizes make 18 drives. The inner list supplies
// the environment and level, and the landscape or portrait size replaces the default one.
std::vector<Drive> everyLook() {
    std::vector<Drive> out;
    for (Level q : {Level::Low, Level::Medium, Level::High})
        for (const Drive& d : {Drive{"snow", 1, q}, Drive{"jungle", 5, q}, Drive{"desert", 10, q}})
            for (glm::ivec2 s : {glm::ivec2(1280, 720), glm::ivec2(720, 1560)})
                out.push_back({d.environment, d.level, q, s.x, s.y});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Levels, GameplayDraws, ::testing::ValuesIn(everyLook()),
                         [](const ::testing::TestParamInfo<Drive>& tested) {
                             // GoogleTest takes letters, digits and underscores in a test name, so
                             // the dashes are swapped here, while the screenshot keeps them.
                             std::string name = nameOf(tested.param);
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
