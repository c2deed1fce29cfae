/*
 * Draws views of the menu into image files and measures a few things in the pixels on the way. The
 * parameter gives the file, the view and the window size; the test seeds the store, loads the
 * scene, presses its way to the view, draws it and checks placement and colours. Saving comes
 * last, so a fatal failure before it writes no picture for that case. The window has to be opened
 * before a scene is loaded and pressed, since both the layout and the drawing depend on it.
 */
#include "tests/support/ArtifactDir.h"
#include "tests/render/GlFixture.h"

#include "game/GUIManager.h"
#include "game/SharedStateSnapshot.h"
#include "platform/sdk/AdWorker.h"
#include "platform/sdk/NativeAdSimulation.h"
#include "platform/sdk/SimulatedNativeAdNetwork.h"
#include "platform/storage/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "scenes/MenuScene.h"
#include "scenes/StartupScene.h"
#include "services/Native.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::artifactDir;

// The view decides which saved state is seeded and which buttons are pressed to get there.
enum class View { Startup, FirstRun, Main, Tutorial, MoreGames, Worlds, Levels, Garage, GarageForSale };

struct Shot {
    const char* file;
    View view;
    int width;
    int height;
    // The world the level list and the garage are reached through: its card and its list.
    const char* card = "SNOWCard";
    // Has to belong to the same world as card: pressing JUNGLECard opens LevelsJungle, so a shot
    // that sets one sets both.
    const char* list = "LevelsSnow";
};

// Makes the test framework name a failing parameter by its file instead of dumping the struct's
// bytes.
void PrintTo(const Shot& s, std::ostream* os) { *os << s.file; }

// The menu drawn offscreen the way the game draws it, reached by pressing its real buttons.
class MenuShot : public GlFixture, public ::testing::WithParamInterface<Shot> {
protected:
    std::unique_ptr<storage::PrefsStore> prefs = storage::PrefsStore::openInMemory();
    // Native ads fill at once, as a network with an ad ready would.
    std::unique_ptr<sdk::SimulatedNativeAdNetwork> nativeAds;

    // Every test starts from the app's first state and leaves the one it found.
    SharedStateSnapshot shared{SharedState{}};

    void SetUp() override {
        engine.provide<storage::PrefsStore>(*prefs);
        sdk::NativeAdSimulation quick = sdk::NativeAdSimulation::shipped();
        quick.loadDelaySeconds = 0;
        nativeAds = std::make_unique<sdk::SimulatedNativeAdNetwork>(quick);
        engine.provide<sdk::NativeAdNetwork>(*nativeAds);
        // A static that outlives the fixture, so it is set before the scene loads and reset in
        // TearDown.
        Native::idNative = "unit/native";
        ASSERT_NO_FATAL_FAILURE(openWindow(GetParam().width, GetParam().height));
        engine.scenes().registerScene(0, "Startup", buildStartupScene);
        engine.scenes().registerScene(1, "Menu", buildMenuScene);
    }
    void TearDown() override {
        GlFixture::TearDown();
        engine.scenes().unloadAll();
        // Withdrawn before it is destroyed, so the engine is not left pointing at a dead network.
        engine.withdraw<sdk::NativeAdNetwork>(*nativeAds);
        nativeAds.reset();
        Native::idNative.reset();
        engine.withdraw<storage::PrefsStore>(*prefs);
    }

    core::GameObject& find(const std::string& path) {
        core::GameObject* o = engine.findByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    void press(const std::string& path) {
        uiSystem->layoutNow();
        ASSERT_TRUE(uiSystem->press(find(path))) << path;
        stepFrames(2);
    }
    // The drawn colour in the middle of the element's right end, clear of its icon and label.
    glm::ivec3 edgeOf(const std::string& path) {
        // The sample point lies a fifth of the height in from the right edge. On an element 300
        // wide and 50 high that is 10 pixels from the edge, at x + 290.
        const ui::Rect r = find(path).getComponent<ui::RectTransform>()->screenRect();
        return at({r.x + r.w - r.h * 0.2f, r.center().y});
    }
    bool insideWindow(const std::string& path) {
        // The whole rectangle has to fit; touching the window's border still counts as inside.
        const ui::Rect r = find(path).getComponent<ui::RectTransform>()->screenRect();
        return r.x >= 0.0f && r.y >= 0.0f && r.x + r.w <= static_cast<float>(size.x) &&
               r.y + r.h <= static_cast<float>(size.y);
    }
};

TEST_P(MenuShot, LooksTheWayThePlayerSeesIt) {
    const Shot& shot = GetParam();
    if (shot.view == View::Startup) {
        ASSERT_TRUE(engine.scenes().loadNow(0));
        // Short of the two seconds after which the start-up scene hands over to the menu, so its
        // own objects are still there to measure.
        stepSeconds(1.2);
        ASSERT_NO_FATAL_FAILURE(draw());
        // The name is on screen in white, the bar has filled part of the way.
        const ui::Rect name = find("**/Logo/Name").getComponent<ui::RectTransform>()->screenRect();
        EXPECT_TRUE(insideWindow("**/Logo/Name"));
        // The name has to span more than 30% of the width: 384 pixels at 1280, 216 at 720.
        EXPECT_GT(name.w, static_cast<float>(size.x) * 0.3f);
    } else {
        // FirstRun gets neither key, so the notice appears. Tutorial gets the notice accepted but
        // the tutorial unseen. The other views get both, since the play button is locked without
        // them.
        if (shot.view != View::FirstRun) prefs->setInt("privacy", 2);
        if (shot.view != View::FirstRun && shot.view != View::Tutorial) prefs->setInt("tutorial", 1);
        prefs->setInt("levels_snow", 3);
        ASSERT_TRUE(engine.scenes().loadNow(1));
        stepFrames(3);
        // The frames before this let the menu ask for its ad, and the frames after it let the
        // answer reach the screen. The Main view expects the ad's card to be active by then.
        sdk::AdWorker::flushAll();
        stepFrames(2);
        switch (shot.view) {
        // Dealt with in the branch above; the label is here so that the switch names every View.
        case View::Startup: break;
        case View::FirstRun:
            ASSERT_TRUE(find("**/PrivacyPanel").activeSelf());
            EXPECT_TRUE(find("**/MainPanel/TutorialHint").activeInHierarchy());
            break;
        case View::Main:
            for (const char* b : {"TutorialButton", "PlayButton", "RateButton", "ShareButton", "MoreGamesButton",
                                  "BlogButton", "PrivacyButton", "QuitButton", "CoinBadge", "Title/Logo",
                                  "ServicesBar/AchievementsButton", "ServicesBar/LeaderboardButton", "NativeAd"})
                EXPECT_TRUE(insideWindow(std::string("**/MainPanel/") + b)) << b << " is cut off";
            EXPECT_TRUE(find("**/MainPanel/NativeAd/Card").activeInHierarchy());
            break;
        case View::Tutorial:
            press("**/TutorialButton");
            stepSeconds(1.6);
            break;
        case View::MoreGames: press("**/MoreGamesButton"); break;
        case View::Worlds: press("**/PlayButton"); break;
        case View::Levels:
            press("**/PlayButton");
            press(std::string("**/") + shot.card);
            break;
        // Level 1 is open in a world without stored progress, which lets the jungle and desert
        // shots get to the garage though only snow has been seeded.
        case View::Garage:
        case View::GarageForSale:
            press("**/PlayButton");
            press(std::string("**/") + shot.card);
            press(std::string("**/") + shot.list + "/Levels/Level1/Button");
            // One step takes carindex from 0, the free car, to 1, the first that has a price.
            if (shot.view == View::GarageForSale) press("**/NextButton");
            stepSeconds(1.0);
            break;
        }
        ASSERT_NO_FATAL_FAILURE(draw());
        if (shot.view == View::Main) {
            // Unlocked: the buttons show their own colours, not the disabled tint.
            EXPECT_LE(distance(edgeOf("**/MainPanel/PlayButton"), rgb(glm::vec3(0.22f, 0.76f, 0.44f))), 3);
        }
        if (shot.view == View::Levels) {
            // Levels 1 to 4 open in the world's colour, 5 on locked and dimmed (sampled low in
            // the tile, clear of the number and the lock).
            const auto lowInTile = [&](int level) {
                // The path is fixed to the snow list, so a Levels shot has to keep the default
                // card and list.
                const ui::Rect r = find("**/LevelsSnow/Levels/Level" + std::to_string(level) + "/Button")
                                       .getComponent<ui::RectTransform>()
                                       ->screenRect();
                return at({r.center().x, r.y + r.h * 0.9f});
            };
            // With three levels stored, 4 is the last open tile and 5 the first locked one, so
            // this pair shows the difference.
            EXPECT_GT(distance(lowInTile(4), lowInTile(5)), 40) << lowInTile(4) << " vs " << lowInTile(5);
            EXPECT_TRUE(insideWindow("**/LevelsSnow/Levels"));
        }
        if (shot.view == View::Garage || shot.view == View::GarageForSale) {
            EXPECT_TRUE(insideWindow("**/GarageCanvas/StartButton"));
            EXPECT_TRUE(insideWindow("**/GarageCanvas/RewardButtonSpot/RewardButton"));
            const GUIManager& gui = *engine.findObjectOfType<GUIManager>();
            ASSERT_EQ(GUIManager::carindex, shot.view == View::GarageForSale ? 1 : 0);
            // The car on show is drawn big enough to admire: hiding its body changes a fair
            // share of the picture.
            core::GameObject& car = *gui.Cars.at(static_cast<std::size_t>(GUIManager::carindex))->findChild("Body");
            // A copy, because the next draw replaces pixels.
            const std::vector<std::uint8_t> with = pixels;
            car.setActive(false);
            ASSERT_NO_FATAL_FAILURE(draw());
            car.setActive(true);
            std::size_t changed = 0;
            // Steps through four bytes a pixel and leaves the fourth out. The differences of the
            // three colours are added up, and a sum above 24 counts: 10 on each channel gives 30
            // and counts, 8 on each gives 24 and does not. This keeps slight rendering differences
            // out of the total.
            for (std::size_t i = 0; i + 3 < with.size(); i += 4)
                if (std::abs(with[i] - pixels[i]) + std::abs(with[i + 1] - pixels[i + 1]) +
                        std::abs(with[i + 2] - pixels[i + 2]) >
                    24)
                    ++changed;
            // At 1280 by 720, 3% means more than 27,648 changed pixels.
            EXPECT_GT(static_cast<float>(changed) / static_cast<float>(with.size() / 4), 0.03f);
            // Drawn again with the body back, because the last picture was taken without it and
            // the file saved below must show the car.
            ASSERT_NO_FATAL_FAILURE(draw());
        }
    }
    std::string error;
    ASSERT_TRUE(render::Screenshot::save(artifactDir() / shot.file, size, &error)) << error;
}

// Jungle and desert appear through the two for-sale garages; the other menu shots keep the snow
// defaults.
INSTANTIATE_TEST_SUITE_P(
    Screens, MenuShot,
    ::testing::Values(
        Shot{"startup.png", View::Startup, 1280, 720}, Shot{"startup-portrait.png", View::Startup, 720, 1280},
        Shot{"menu-first-run.png", View::FirstRun, 1280, 720}, Shot{"menu-main.png", View::Main, 1280, 720},
        Shot{"menu-main-portrait.png", View::Main, 720, 1280}, Shot{"menu-tutorial.png", View::Tutorial, 1280, 720},
        Shot{"menu-tutorial-portrait.png", View::Tutorial, 720, 1280},
        Shot{"menu-more-games.png", View::MoreGames, 1280, 720}, Shot{"menu-worlds.png", View::Worlds, 1280, 720},
        Shot{"menu-worlds-portrait.png", View::Worlds, 720, 1280},
        Shot{"menu-levels-snow.png", View::Levels, 1280, 720},
        Shot{"menu-levels-snow-portrait.png", View::Levels, 720, 1280},
        Shot{"menu-garage.png", View::Garage, 1280, 720},
        Shot{"menu-garage-for-sale.png", View::GarageForSale, 1280, 720, "JUNGLECard", "LevelsJungle"},
        Shot{"menu-garage-portrait.png", View::GarageForSale, 720, 1280, "DESERTCard", "LevelsDesert"}),
    [](const ::testing::TestParamInfo<Shot>& tested) {
        // Test names may not hold dots or dashes, so "menu-levels-snow.png" becomes
        // "menu_levels_snow". The names must also differ, so two shots can't share a file name up
        // to its first dot.
        std::string name = tested.param.file;
        name = name.substr(0, name.find('.'));
        for (char& c : name)
            if (c == '-') c = '_';
        return name;
    });

}  // namespace
