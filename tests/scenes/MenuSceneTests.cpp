/*
 * Drives the menu through its real objects and checks what a player would see. A typical test
 * seeds the store, calls open to load the scene, then presses elements by path; results are read
 * from object visibility, the static choices in GUIManager and the stored values. Saved progress
 * that the menu should show on arrival has to be stored before open. TearDown then reads the log,
 * so a warning or an unexpected error fails a test whose own checks passed.
 */
#include "tests/support/EngineFixture.h"

#include "game/GUIManager.h"
#include "game/GameManager.h"
#include "game/SharedStateSnapshot.h"
#include "music/MusicManager.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/sdk/SimulatedServices.h"
#include "platform/storage/PrefsStore.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "scenes/CarFactory.h"
#include "scenes/GameplayScene.h"
#include "scenes/MenuDialogs.h"
#include "scenes/MenuScene.h"
#include "scenes/StartupScene.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

// The menu loaded as the program loads it (build index 1, the gameplay scene at 2), in an
// engine with an interface system and a physics world, with a fresh preferences store.
class MenuScene : public testing_support::EngineFixture {
protected:
    std::unique_ptr<storage::PrefsStore> prefs = storage::PrefsStore::openInMemory();
    physics::PhysicsWorld world{engine};
    ui::UiSystem ui{engine};
    sdk::SimulatedServices services{engine};

    // Every test starts from the app's first state and leaves the one it found.
    SharedStateSnapshot shared{SharedState{}};

    void SetUp() override {
        engine.provide<storage::PrefsStore>(*prefs);
        engine.addSystem(world);
        engine.addSystem(ui);
        ui.setScreenSize(1280, 720);
        // The indexes are a contract with the scripts: the start-up scene hands over to 1, and the
        // garage's start button leads to 2.
        engine.scenes().registerScene(0, "Startup", buildStartupScene);
        engine.scenes().registerScene(1, "Menu", buildMenuScene);
        engine.scenes().registerScene(2, "Gameplay", buildGameplayScene);
    }
    // The log is read before anything is unloaded, so messages from the unloading itself are not
    // judged. The scenes go before the systems and the store, so that their objects are destroyed
    // while those are still part of the engine.
    void TearDown() override {
        // Every reference the scripts follow is set and every path the animations name exists.
        // The start-up scene's crash-reporting self-test is the one error expected.
        for (const auto& line : log.lines())
            if (line.message.find("test exception please ignore") == std::string::npos) {
                EXPECT_NE(line.level, core::LogLevel::Error) << line.tag << ": " << line.message;
            }
        // No text is exempt here: the self-test's message is let through as an error, but would
        // fail as a warning.
        for (const auto& line : log.lines())
            EXPECT_NE(line.level, core::LogLevel::Warning) << line.tag << ": " << line.message;
        engine.scenes().unloadAll();
        engine.removeSystem(ui);
        engine.removeSystem(world);
        engine.withdraw<storage::PrefsStore>(*prefs);
    }

    // A returning player: the notice accepted, the tutorial seen.
    void returning() {
        // 2 is the value the accept button stores, as the first-run test checks.
        prefs->setInt("privacy", 2);
        prefs->setInt("tutorial", 1);
    }
    void open() {
        ASSERT_TRUE(engine.scenes().loadNow(1));
        stepFrames(1);
    }
    GUIManager& gui() const { return *engine.findObjectOfType<GUIManager>(true); }
    core::GameObject& find(const std::string& path) const {
        core::GameObject* o = engine.findByPath(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }
    // An element under a hidden parent counts as hidden. A wrong path throws in find, so it can't
    // pass for an element that is merely not shown.
    bool shown(const std::string& path) const { return find(path).activeInHierarchy(); }
    // A tap on the element through the interface system, and the frame that handles it.
    void press(const std::string& path) {
        // A panel opened since the last layout has no up-to-date rectangles, and the press needs
        // the element's place. The press is expected to succeed on a locked button too: tests
        // press one and then check that nothing opened.
        ui.layoutNow();
        ASSERT_TRUE(ui.press(find(path))) << path << " has no place on screen";
        stepFrames(1);
    }
    // look is 0 for snow, 1 for jungle and 2 for desert; level counts from 1. Desert level 4, for
    // example, is lists[2], child 3, and the button sits on that entry's first child.
    ui::Button& levelButton(const GUIManager& g, int look, int level) const {
        const core::Ref<core::GameObject>* lists[] = {&g.level_snowbtn, &g.level_junglebtn, &g.level_desertbtn};
        return *(*lists[look])->child(static_cast<std::size_t>(level - 1)).child(0).getComponent<ui::Button>();
    }
};

TEST_F(MenuScene, HoldsTheChildStructureTheMenuScriptReads) {
    // Loaded without the frame that open steps, so the checks see the scene before a frame has run
    // on it.
    ASSERT_TRUE(engine.scenes().loadNow(1));
    GUIManager& g = gui();
    ASSERT_EQ(g.guiPanels.size(), 2u);
    core::GameObject& main = *g.guiPanels[0];
    ASSERT_GE(main.childCount(), 10u);
    // The script reaches these children by position, so moving one in the scene builder would make
    // it lock the wrong element. The last index is part of the range.
    for (std::size_t i = GUIManager::kFirstLockedButton; i <= GUIManager::kLastLockedButton; ++i)
        EXPECT_NE(main.child(i).getComponent<ui::Button>(), nullptr)
            << "main panel child " << i << " " << main.child(i).name();
    EXPECT_EQ(main.child(GUIManager::kTutorialHint).name(), "TutorialHint");
    EXPECT_TRUE(g.guiPanels[1]);

    for (const core::Ref<core::GameObject>* list : {&g.level_snowbtn, &g.level_junglebtn, &g.level_desertbtn}) {
        ASSERT_TRUE(*list);
        ASSERT_EQ((*list)->childCount(), static_cast<std::size_t>(GUIManager::kLevelCount));
        for (std::size_t i = 0; i < (*list)->childCount(); ++i) {
            const auto* button = (*list)->child(i).child(0).getComponent<ui::Button>();
            ASSERT_NE(button, nullptr) << (*list)->path() << " entry " << i;
            EXPECT_FALSE(button->interactable) << "levels start locked in the scene";
        }
    }
    ASSERT_EQ(g.unlockbtn.size(), GUIManager::kCarsForSale.size());
    for (const auto& pair : g.unlockbtn) {
        ASSERT_TRUE(pair);
        // The order inside a pair matters as well: the buy button has to be child 0.
        EXPECT_EQ(pair->childCount(), 2u) << pair->path();
        EXPECT_NE(pair->child(0).getComponent<ui::Button>(), nullptr) << pair->path();
    }
    ASSERT_EQ(g.Cars.size(), static_cast<std::size_t>(kCarCount));
    // The first car alone starts active, which matches a carindex of 0.
    for (std::size_t i = 0; i < g.Cars.size(); ++i) EXPECT_EQ(g.Cars[i]->activeSelf(), i == 0) << g.Cars[i]->name();
    EXPECT_TRUE(g.vehicle && !g.vehicle->activeSelf());
    EXPECT_TRUE(g.scoreText && g.scoreText1 && g.privacypolicy && g.MainCanvas && g.maincam);
    ASSERT_TRUE(g.TutorialPanel);
    EXPECT_NE(g.TutorialPanel->getComponent<ui::Animator>(), nullptr);
}

TEST_F(MenuScene, EachLevelButtonChoosesItsOwnWorldAndLevel) {
    returning();
    ASSERT_NO_FATAL_FAILURE(open());
    GUIManager& g = gui();
    // Both arrays keep the order of levelButton's lists, so one index names the same world in all
    // three.
    const int* chosen[] = {&GUIManager::lvl_num_snow, &GUIManager::lvl_num_jungle, &GUIManager::lvl_num_desert};
    const bool* flags[] = {&GUIManager::enviro_snow, &GUIManager::enviro_jungle, &GUIManager::enviro_desert};
    for (int look = 0; look < 3; ++look) {
        for (int level = 1; level <= GUIManager::kLevelCount; ++level) {
            ui::Button& b = levelButton(g, look, level);
            // Opened by force, because this test is about what a button is bound to and not about
            // progress.
            b.interactable = true;
            // The list itself: each choice hides it on its way to the garage.
            b.gameObject().parent()->parent()->parent()->setActive(true);
            // The click goes straight to the button, with no layout or frame in between, so its
            // effect is read at once.
            b.click();
            EXPECT_EQ(*chosen[look], level) << "world " << look << " level " << level;
            // The flags exclude one another. When the loop moves from snow to jungle, the first
            // jungle click has to clear enviro_snow, still true from the round before, giving
            // false, true, false.
            for (int other = 0; other < 3; ++other) EXPECT_EQ(*flags[other], other == look);
            EXPECT_TRUE(g.vehicle->activeSelf());
        }
    }
}

TEST_F(MenuScene, PressingSnowLevelOneThenStartLoadsTheLevelThreeSecondsLaterWithTheSameCars) {
    returning();
    ASSERT_NO_FATAL_FAILURE(open());
    std::vector<std::string> cars;
    // The names are copied because the menu's car objects are gone once the gameplay scene has
    // replaced them.
    for (const auto& car : gui().Cars) cars.push_back(car->name());

    press("**/MainPanel/PlayButton");
    ASSERT_TRUE(shown("**/EnvironmentPanel"));
    EXPECT_FALSE(shown("**/MainPanel"));
    press("**/SNOWCard");
    ASSERT_TRUE(shown("**/LevelsSnow"));
    // Nothing is stored for snow, so level 1 is the one open entry, and this press must leave the
    // list as it is.
    press("**/LevelsSnow/Levels/Level2/Button");
    EXPECT_FALSE(shown("vehicle")) << "level 2 is still locked";
    press("**/LevelsSnow/Levels/Level1/Button");
    ASSERT_TRUE(shown("vehicle"));
    EXPECT_FALSE(shown("**/LevelsSnow"));
    EXPECT_TRUE(GUIManager::enviro_snow);
    EXPECT_EQ(GUIManager::lvl_num_snow, 1);

    press("**/GarageCanvas/StartButton");
    EXPECT_TRUE(shown("**/GarageCanvas/LoadingCover"));
    // The two steps bracket the delay: after 2.8 seconds the menu is still active, and after 3.2
    // the level must be. A shorter or longer delay in the script fails one of the two checks.
    stepSeconds(2.8);
    EXPECT_EQ(engine.scenes().activeIndex(), 1);
    stepSeconds(0.4);
    ASSERT_EQ(engine.scenes().activeIndex(), 2);
    const GameManager& level = *engine.findObjectOfType<GameManager>(true);
    ASSERT_EQ(level.Cars.size(), cars.size());
    // The choice crosses from one scene to the other as the bare number carindex, so both lists
    // need the same cars in the same order.
    for (std::size_t i = 0; i < cars.size(); ++i) EXPECT_EQ(level.Cars[i]->name(), cars[i]) << "carindex " << i;
}

TEST_F(MenuScene, AFirstRunShowsTheNoticeAndUnlocksTheMenuOnceTheTutorialHasPlayed) {
    ASSERT_NO_FATAL_FAILURE(open());
    // returning() is left out here, so the store holds neither key and the menu treats the player
    // as new.
    ASSERT_TRUE(shown("**/PrivacyPanel"));
    press("**/AcceptButton");
    EXPECT_FALSE(shown("**/PrivacyPanel"));
    EXPECT_EQ(prefs->getInt("privacy"), 2);

    EXPECT_TRUE(shown("**/MainPanel/TutorialHint"));
    press("**/MainPanel/PlayButton");
    EXPECT_FALSE(shown("**/EnvironmentPanel")) << "play is locked until the tutorial";
    press("**/MainPanel/TutorialButton");
    ASSERT_TRUE(shown("**/TutorialPanel"));
    // The extra 0.3 seconds leave room for the frames in which the end of the tutorial is noticed
    // and the menu unlocked.
    stepSeconds(kTutorialSeconds + 0.3);
    EXPECT_FALSE(shown("**/TutorialPanel"));
    EXPECT_FALSE(shown("**/MainPanel/TutorialHint"));
    press("**/MainPanel/PlayButton");
    EXPECT_TRUE(shown("**/EnvironmentPanel"));
}

TEST_F(MenuScene, LandsOnTheListOfTheWorldJustPlayedAndGoesBackToItFromTheGarage) {
    struct Case {
        bool next;
        int world;  // -1 none
        const char* lands;
    };
    // next_level decides whether the world flags count. With it set, jungle lands on its own list,
    // and no world at all falls back to the choice of worlds. Without it the jungle flag is
    // ignored and the main panel shows. The last case has to end on the main panel, because the
    // presses after the loop carry on from there.
    const Case cases[] = {{true, 1, "**/LevelsJungle"},
                          {true, 2, "**/LevelsDesert"},
                          {true, -1, "**/EnvironmentPanel"},
                          {false, 1, "**/MainPanel"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lands);
        // The passes share one fixture, so the statics left by the pass before are cleared by
        // hand. This has to come before the case's own values are written.
        SharedState{}.apply();
        returning();
        GameManager::next_level = c.next;
        GUIManager::enviro_jungle = c.world == 1;
        GUIManager::enviro_desert = c.world == 2;
        ASSERT_NO_FATAL_FAILURE(open());
        // Of the five panels, the expected one must be visible and the other four hidden.
        for (const char* panel :
             {"**/MainPanel", "**/EnvironmentPanel", "**/LevelsSnow", "**/LevelsJungle", "**/LevelsDesert"})
            EXPECT_EQ(shown(panel), std::string(panel) == c.lands) << panel;
        EXPECT_FALSE(shown("**/ReturnToLevels"));
    }

    // Desert level 1 from its list, then back out of the garage.
    press("**/MainPanel/PlayButton");
    press("**/DESERTCard");
    press("**/LevelsDesert/Levels/Level1/Button");
    ASSERT_TRUE(shown("vehicle"));
    press("**/GarageCanvas/BackButton");
    EXPECT_FALSE(shown("vehicle"));
    EXPECT_TRUE(shown("**/LevelsDesert"));
    EXPECT_EQ(gui().MainCanvas->renderMode, ui::Canvas::RenderMode::Camera);
}

TEST_F(MenuScene, LevelButtonsShowTheLockTheNumberAndTheCompletedStar) {
    returning();
    // Three completed levels open the fourth. Levels 1 to 3 show number and star, level 4 the
    // number without a star, and from level 5 on the lock replaces the number.
    prefs->setInt("levels_snow", 3);
    ASSERT_NO_FATAL_FAILURE(open());
    press("**/MainPanel/PlayButton");
    press("**/SNOWCard");
    for (int level = 1; level <= GUIManager::kLevelCount; ++level) {
        const std::string entry = "**/LevelsSnow/Levels/Level" + std::to_string(level) + "/Button/";
        EXPECT_EQ(shown(entry + "Lock"), level > 4) << level;
        EXPECT_EQ(shown(entry + "Number"), level <= 4) << level;
        EXPECT_EQ(shown(entry + "Done"), level <= 3) << level;
    }
    EXPECT_EQ(find("**/SNOWCard/Progress").getComponent<ui::Text>()->text, "3 / 10 levels");
}

TEST_F(MenuScene, EachCarOnShowOffersItsOwnPriceAndBuysItself) {
    returning();
    ASSERT_NO_FATAL_FAILURE(open());
    // Enters the garage through the script's own method, skipping the presses that lead there.
    gui().levelSelection_Snow(1);
    stepFrames(1);
    // k is the car's index. Car 0 is free and has no entry, so the sale data and the button pairs
    // run one behind: car 2 uses kCarsForSale[1], pair 1 and the object named Unlock2.
    for (std::size_t k = 1; k <= GUIManager::kCarsForSale.size(); ++k) {
        const GUIManager::CarForSale& sale = GUIManager::kCarsForSale.at(k - 1);
        SCOPED_TRACE(sale.key);
        // The balance is exactly the price, so it must end at 0 and nothing is left to help pay
        // for the next car. It is stored while the garage is already open, so the game has to read
        // it again.
        prefs->setInt("totalscore", sale.price);
        press("**/GarageCanvas/NextButton");
        ASSERT_EQ(GUIManager::carindex, static_cast<int>(k));
        // Only the pair of the car on show is on screen.
        for (std::size_t p = 0; p < gui().unlockbtn.size(); ++p)
            EXPECT_EQ(gui().unlockbtn[p]->activeInHierarchy(), p == k - 1) << "pair " << p;
        const std::string card = "**/" + gui().Cars[k]->name() + "/Card/Plate/Slot/Unlock" + std::to_string(k);
        // The number is searched for inside the label, so the words around it are free to change.
        EXPECT_NE(find(card + "/Buy/Label").getComponent<ui::Text>()->text.find(std::to_string(sale.price)),
                  std::string::npos);
        press(card + "/Buy");
        // 2 marks a bought car.
        EXPECT_EQ(prefs->getInt(sale.key), 2);
        EXPECT_EQ(prefs->getInt("totalscore"), 0);
        EXPECT_TRUE(shown(card + "/Owned"));
        EXPECT_EQ(gui().scoreText1->text, "0");
    }
    // The loop ended on the last car, so one more press has to wrap round to the first.
    press("**/GarageCanvas/NextButton");
    EXPECT_EQ(GUIManager::carindex, 0);
    EXPECT_TRUE(shown("**/" + gui().Cars[0]->name() + "/Card/Plate/Slot/Free"));
}

TEST_F(MenuScene, TheStartUpSceneHandsOverToTheMenuAfterTwoSecondsKeepingTheMusic) {
    ASSERT_TRUE(engine.scenes().loadNow(0));
    EXPECT_NE(engine.findByPath("Services"), nullptr);
    ASSERT_NE(MusicManager::Instance.get(), nullptr);
    // Kept to compare addresses: the same pointer after the change of scene shows that the object
    // survived and was not built a second time.
    const MusicManager* music = MusicManager::Instance.get();
    // Brackets the handover: 0.1 seconds before kStartupSeconds the start-up scene is active, 0.1
    // seconds after it the menu is.
    stepSeconds(kStartupSeconds - 0.1);
    EXPECT_EQ(engine.scenes().activeIndex(), 0);
    stepSeconds(0.2);
    ASSERT_EQ(engine.scenes().activeIndex(), 1);
    EXPECT_EQ(MusicManager::Instance.get(), music) << "the menu finds the start-up scene's music object";
    EXPECT_NE(engine.findByPath("**/MusicButtonSpot/MusicButton"), nullptr);
}

}  // namespace
