/*
 * Runs the menu scene through its bound operations and checks what the player ends up with: open
 * level buttons, panels, cars, coin labels, logged events and opened links. A test writes the
 * preferences and statics it needs, calls openMenu() so that the menu start reads them, then
 * presses operations by name and steps the clock. The level and car choice lives in statics of
 * GUIManager, while coins, progress and purchases go through the in-memory store. Tests that loop
 * over stores give the engine each new one before they open the menu.
 */
#include "tests/game/MenuTest.h"

#include "game/GameManager.h"
#include "game/SocialNetworks.h"
#include "platform/core/GameTime.h"
#include "platform/sdk/Browser.h"
#include "platform/storage/BoolPrefs.h"
#include "platform/ui/Canvas.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace {

using Events = std::vector<std::string>;
using GUIManagerTest = MenuTest;

// One character per level button, level 1 at the left, with 1 for an open level.
constexpr const char* kOnlyFirst = "1000000000";
constexpr const char* kAll = "1111111111";
constexpr const char* kNone = "0000000000";

// A stored progress of n opens the entries 0 to n: desert 4 gives five open buttons and snow 9
// gives all ten. Larger values open no more than the list holds, and a negative one closes even
// the first level.
TEST_F(GUIManagerTest, MenuStartOpensTheLevelsEarnedInEachEnvironment) {
    struct Case {
        const char* name;
        // An empty value leaves the key out of the store, which must give the same result as a
        // stored 0.
        std::optional<int> snow, jungle, desert;
        const char* snowOpen;
        const char* jungleOpen;
        const char* desertOpen;
    };
    const Case cases[] = {
        {"fresh install", {}, {}, {}, kOnlyFirst, kOnlyFirst, kOnlyFirst},
        {"desert 4", {}, {}, 4, kOnlyFirst, kOnlyFirst, "1111100000"},
        {"each its own key", 1, 8, 0, "1100000000", "1111111110", kOnlyFirst},
        {"snow 9 opens the last level", 9, {}, {}, kAll, kOnlyFirst, kOnlyFirst},
        {"snow 10, past the last entry", 10, {}, {}, kAll, kOnlyFirst, kOnlyFirst},
        {"far past the end", INT_MAX, INT_MAX, INT_MAX, kAll, kAll, kAll},
        {"negative opens none", -1, INT_MIN, {}, kNone, kNone, kOnlyFirst},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store per case keeps the keys of the case before from leaking in. The engine gets
        // it before the menu starts, so that the menu reads the store this case writes.
        prefs = storage::PrefsStore::openInMemory();
        engine.provide<storage::PrefsStore>(*prefs);
        if (c.snow) prefs->setInt("levels_snow", *c.snow);
        if (c.jungle) prefs->setInt("levels_jungle", *c.jungle);
        if (c.desert) prefs->setInt("levels_desert", *c.desert);
        openMenu();
        EXPECT_EQ(openLevels("SnowLevels"), c.snowOpen);
        EXPECT_EQ(openLevels("JungleLevels"), c.jungleOpen);
        EXPECT_EQ(openLevels("DesertLevels"), c.desertOpen);
        // The steps after the level buttons still ran.
        EXPECT_TRUE(shown("privacypolicy"));
        EXPECT_EQ(label("scoreText"), "0");
        EXPECT_EQ(label("scoreText1"), "0");
    }
}

TEST_F(GUIManagerTest, MenuStartResetsTheRunStateButNotTheChoiceOrTheGarage) {
    // These values differ from what the menu start sets, so a reset shows up as a change and a
    // kept value cannot be mistaken for a default.
    GUIManager::reward = true;
    GUIManager::carindex = 2;
    GUIManager::lvl_num_desert = 7;
    GUIManager::enviro_desert = true;
    // Leaving a level through home reaches the menu with this scale still set, so the menu start
    // has to bring it back to 1.
    engine.time().setTimeScale(core::GameTime::kPausedScale);
    openMenu();
    EXPECT_FALSE(GUIManager::reward);
    EXPECT_EQ(GUIManager::carindex, 0);
    EXPECT_EQ(engine.time().timeScale(), 1.0);
    EXPECT_EQ(GUIManager::lvl_num_desert, 7);
    EXPECT_TRUE(GUIManager::enviro_desert);
    // Cars and pairs keep their scene state until the first browse.
    EXPECT_EQ(carShown(), 0);
    // One letter per pair: B while child 0 is shown and the car is still to be bought, O once
    // child 1 is shown instead.
    EXPECT_EQ(pairs(), "BBBBB");
    EXPECT_TRUE(analytics.events.empty());
}

// next_level works once: the menu start reads it to choose the panel and clears it, so the second
// openMenu() falls back to MainPanel.
TEST_F(GUIManagerTest, ReturnThroughNextOpensTheSecondPanelOnce) {
    GameManager::next_level = true;
    openMenu();
    EXPECT_FALSE(shown("MainPanel"));
    EXPECT_TRUE(shown("SecondPanel"));
    EXPECT_FALSE(GameManager::next_level);
    openMenu();
    EXPECT_TRUE(shown("MainPanel"));
    EXPECT_FALSE(shown("SecondPanel"));
}

TEST_F(GUIManagerTest, LevelChoiceRecordsOnlyTheChosenEnvironment) {
    openMenu();
    // Set to Camera by hand, so that the check for Overlay below proves the level choice switched
    // it.
    object("MainCanvas").getComponent<ui::Canvas>()->renderMode = ui::Canvas::RenderMode::Camera;
    press("levelSelection_Snow", 3);
    EXPECT_TRUE(shown("vehicle"));
    EXPECT_EQ(object("MainCanvas").getComponent<ui::Canvas>()->renderMode, ui::Canvas::RenderMode::Overlay);
    press("levelSelection_Jungle", 2);
    EXPECT_TRUE(GUIManager::enviro_jungle);
    EXPECT_FALSE(GUIManager::enviro_snow);
    EXPECT_FALSE(GUIManager::enviro_desert);
    // The snow number stays 3 after the jungle choice. The flags decide which number counts, so
    // currentLevel() must give 2 here.
    EXPECT_EQ(GUIManager::lvl_num_jungle, 2);
    EXPECT_EQ(GUIManager::lvl_num_snow, 3);
    EXPECT_EQ(GUIManager::currentLevel(), 2);
    press("levelSelection_desert", 10);
    EXPECT_TRUE(GUIManager::enviro_desert);
    EXPECT_FALSE(GUIManager::enviro_jungle);
    EXPECT_EQ(GUIManager::lvl_num_desert, 10);
    EXPECT_EQ(analytics.events, (Events{"snowlevel3", "jumglelevel2", "desertlevel10"}));
}

// Only the logging checks the range; the statics take 0, 11 and -3 as given. The last press with 1
// shows that events still arrive, so the empty list before it means something.
TEST_F(GUIManagerTest, LevelNumbersOutsideOneToTenAreKeptButLogNothing) {
    openMenu();
    for (int num : {0, 11, -3}) {
        SCOPED_TRACE(num);
        press("levelSelection_Snow", num);
        EXPECT_EQ(GUIManager::lvl_num_snow, num);
        press("levelSelection_Jungle", num);
        EXPECT_EQ(GUIManager::lvl_num_jungle, num);
        press("levelSelection_desert", num);
        EXPECT_EQ(GUIManager::lvl_num_desert, num);
    }
    EXPECT_TRUE(analytics.events.empty());
    press("levelSelection_Jungle", 1);
    EXPECT_EQ(analytics.events, (Events{"jumglelevel1"}));
}

TEST_F(GUIManagerTest, StartLogsAtThePressAndLoadsTheLevelThreeGameSecondsLater) {
    openMenu();
    press("levelSelection_Snow", 1);
    press("playbutton");
    const ui::Canvas& canvas = *object("MainCanvas").getComponent<ui::Canvas>();
    EXPECT_EQ(canvas.renderMode, ui::Canvas::RenderMode::Camera);
    EXPECT_EQ(canvas.cameraObject.get(), &object("maincam"));
    EXPECT_EQ(analytics.events, (Events{"snowlevel1", "GameStart"}));
    // Game seconds: at half speed the load comes after six real seconds.
    engine.time().setTimeScale(0.5);
    // At half speed 5.9 real seconds make 2.95 game seconds, just short of the three-second wait;
    // 0.2 more make 3.05 and the load has happened.
    stepSeconds(5.9);
    EXPECT_EQ(engine.scenes().activeIndex(), kMenuScene);
    stepSeconds(0.2);
    EXPECT_EQ(engine.scenes().activeIndex(), kGameplayScene);
    EXPECT_EQ(analytics.events.size(), 2u);
    EXPECT_TRUE(GUIManager::enviro_snow);
}

TEST_F(GUIManagerTest, BackButtonOnlyDrawsTheCanvasThroughTheCamera) {
    openMenu();
    press("backbutton");
    const ui::Canvas& canvas = *object("MainCanvas").getComponent<ui::Canvas>();
    EXPECT_EQ(canvas.renderMode, ui::Canvas::RenderMode::Camera);
    EXPECT_EQ(canvas.cameraObject.get(), &object("maincam"));
    // Longer than the three seconds playbutton waits, so a load started by this button would have
    // shown by now.
    stepSeconds(4);
    EXPECT_EQ(engine.scenes().activeIndex(), kMenuScene);
    EXPECT_TRUE(analytics.events.empty());
}

TEST_F(GUIManagerTest, BrowsingWrapsBothWaysAndShowsOneCar) {
    openMenu();
    struct Step {
        const char* operation;
        int index;
    };
    // The walk starts at index 0, set by the menu start. With three cars, previous wraps from 0 to
    // 2 and next wraps from 2 to 0.
    const Step steps[] = {
        {"ShowPrevious", 2}, {"ShowPrevious", 1}, {"ShowNext", 2}, {"ShowNext", 0}, {"ShowNext", 1},
    };
    for (const Step& s : steps) {
        press(s.operation);
        EXPECT_EQ(GUIManager::carindex, s.index) << s.operation;
        EXPECT_EQ(carShown(), s.index) << s.operation;
    }
}

TEST_F(GUIManagerTest, BrowsingASingleCarKeepsIt) {
    openMenu();
    // With one entry left, both 1 and -1 must wrap to 0, which shows that the wrap follows the
    // size of the list and not a fixed count of cars.
    menu().Cars.resize(1);
    for (const char* op : {"ShowNext", "ShowPrevious", "ShowPrevious", "ShowNext"}) {
        press(op);
        EXPECT_EQ(GUIManager::carindex, 0) << op;
        EXPECT_EQ(carShown(), 0) << op;
    }
}

TEST_F(GUIManagerTest, EveryBrowseRefreshesAllFivePairsFromTheStore) {
    // Only a stored 2 counts as bought: 7 and 1 leave pairs 4 and 5 at B.
    prefs->setInt("car2", 2);
    prefs->setInt("car4", 7);
    prefs->setInt("car5", 1);
    openMenu();
    EXPECT_EQ(pairs(), "BBBBB");
    press("ShowNext");
    EXPECT_EQ(pairs(), "BOBOB");
    // Scene state out of step with the store is corrected on the next browse, either way.
    object("Pair1").child(1).setActive(true);
    object("Pair2").child(0).setActive(true);
    object("Pair2").child(1).setActive(false);
    // Pair1 now shows both children and Pair2 the wrong one. The browse must repair both and also
    // pick up this new purchase, which turns BOBOB into BOOOB.
    prefs->setInt("car3", 2);
    press("ShowPrevious");
    EXPECT_EQ(pairs(), "BOOOB");
}

TEST_F(GUIManagerTest, BuyingNeedsAtLeastThePrice) {
    struct Case {
        int coins;
        int car;
        bool bought;
        int coinsAfter;
        const char* event;
    };
    // The rows fix the prices: 5001 coins leave 1 after car 2, so it costs 5000, and 14999 is one
    // coin short for car 5. Numbers 0 and 6 belong to no car, so even 100000 coins buy nothing.
    const Case cases[] = {
        {3000, 1, true, 0, "UnlockCar1"},  {5001, 2, true, 1, "UnlockCar2"},    {8000, 3, true, 0, "UnlockCar3"},
        {10000, 4, true, 0, "UnlockCar4"}, {15000, 5, true, 0, "UnlockCar5"},   {14999, 5, false, 14999, nullptr},
        {2999, 1, false, 2999, nullptr},   {100000, 0, false, 100000, nullptr}, {100000, 6, false, 100000, nullptr},
        {-5, 1, false, -5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.coins) + " car " + std::to_string(c.car));
        prefs = storage::PrefsStore::openInMemory();
        engine.provide<storage::PrefsStore>(*prefs);
        analytics.events.clear();
        openMenu();
        // Written after the menu start, so the purchase has to use the current balance and not one
        // remembered from the start.
        prefs->setInt("totalscore", c.coins);
        press("unlockcar", c.car);
        EXPECT_EQ(prefs->getInt("totalscore"), c.coinsAfter);
        std::string expectPairs = "BBBBB";
        if (c.bought) expectPairs.at(static_cast<std::size_t>(c.car - 1)) = 'O';
        EXPECT_EQ(pairs(), expectPairs);
        // A purchase stores 2, the value that browsing reads as bought, and must leave the other
        // four keys at 0.
        for (int k = 1; k <= 5; ++k)
            EXPECT_EQ(prefs->getInt("car" + std::to_string(k)), c.bought && k == c.car ? 2 : 0) << k;
        EXPECT_EQ(analytics.events, c.event ? Events{c.event} : Events{});
        // The labels follow on the next frame.
        stepFrames(1);
        EXPECT_EQ(label("scoreText"), std::to_string(c.coinsAfter));
        EXPECT_EQ(label("scoreText1"), std::to_string(c.coinsAfter));
    }
}

TEST_F(GUIManagerTest, CoinChangesShowInBothLabelsOnTheNextFrame) {
    prefs->setInt("totalscore", 2500000);
    openMenu();
    EXPECT_EQ(label("scoreText"), "2500000");
    prefs->setInt("totalscore", 1234);
    stepFrames(1);
    EXPECT_EQ(label("scoreText"), "1234");
    EXPECT_EQ(label("scoreText1"), "1234");
}

TEST_F(GUIManagerTest, TutorialLocksUntilItsAnimationHasPlayedOnce) {
    openMenu();
    EXPECT_EQ(mainButtons(), "110000000");
    EXPECT_TRUE(shown("Hint"));
    press("Tutorial");
    EXPECT_TRUE(shown("TutorialPanel"));
    // The flag is stored at the press and not when the animation ends, which is why leaving
    // halfway counts as seen in the next test.
    EXPECT_TRUE(storage::BoolPrefs::GetBool(*prefs, "tutorial"));
    // Stops 0.2 seconds before the end, where everything is still locked; the 0.3 seconds that
    // follow go 0.1 past it.
    stepSeconds(kTutorialSeconds - 0.2);
    EXPECT_TRUE(shown("TutorialPanel"));
    EXPECT_EQ(mainButtons(), "110000000");
    EXPECT_TRUE(shown("Hint"));
    stepSeconds(0.3);
    EXPECT_FALSE(shown("TutorialPanel"));
    EXPECT_EQ(mainButtons(), "111111111");
    EXPECT_FALSE(shown("Hint"));
    EXPECT_EQ(prefs->getInt("tutorial"), 1);

    // Seen: the next start locks nothing and the button does nothing.
    openMenu();
    EXPECT_EQ(mainButtons(), "111111111");
    EXPECT_FALSE(shown("Hint"));
    press("Tutorial");
    stepFrames(1);
    EXPECT_FALSE(shown("TutorialPanel"));
}

TEST_F(GUIManagerTest, LeavingDuringTheTutorialCountsAsSeen) {
    openMenu();
    press("Tutorial");
    stepSeconds(0.5);
    openMenu();
    EXPECT_EQ(mainButtons(), "111111111");
    EXPECT_FALSE(shown("Hint"));
    EXPECT_FALSE(shown("TutorialPanel"));
    press("Tutorial");
    EXPECT_FALSE(shown("TutorialPanel"));
}

TEST_F(GUIManagerTest, PrivacyNoticeShowsUntilAccepted) {
    struct Case {
        std::optional<int> stored;
        bool shownAtStart;
    };
    // The notice is hidden from 2 upward. Accepting it stores exactly 2, the lowest value that
    // keeps it away.
    const Case cases[] = {{{}, true}, {0, true}, {1, true}, {-4, true}, {2, false}, {3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        prefs = storage::PrefsStore::openInMemory();
        engine.provide<storage::PrefsStore>(*prefs);
        if (c.stored) prefs->setInt("privacy", *c.stored);
        openMenu();
        EXPECT_EQ(shown("privacypolicy"), c.shownAtStart);
    }
    prefs->setInt("privacy", 1);
    openMenu();
    press("privacy");
    EXPECT_FALSE(shown("privacypolicy"));
    EXPECT_EQ(prefs->getInt("privacy"), 2);
    openMenu();
    EXPECT_FALSE(shown("privacypolicy"));
}

TEST_F(GUIManagerTest, LinkButtonsOpenTheirLinkOrShareTheGame) {
    openMenu();
    struct Case {
        int number;
        const char* opened;  // nullptr: nothing handed to the browser
        bool shared;
    };
    // Number 4 is the one that shares; the other numbers from 1 to 8 open a link, and numbers
    // outside that range do nothing.
    const Case cases[] = {
        {1, "https://l/1", false}, {2, "https://l/2", false},
        {3, "https://l/3", false}, {4, nullptr, true},
        {5, "https://l/5", false}, {6, "https://l/6", false},
        {7, "https://l/7", false}, {8, "mailto:maker@example.com", false},
        {0, nullptr, false},       {9, nullptr, false},
        {-1, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // Both recorders are emptied for each case, otherwise a link or text from an earlier one
        // would be compared again.
        browser.links.clear();
        share.texts.clear();
        press("share_more", c.number);
        EXPECT_EQ(browser.links, c.opened ? Events{c.opened} : Events{});
        EXPECT_EQ(share.texts, c.shared ? Events{std::string("Kestrova\n") + kStoreLink} : Events{});
    }
    EXPECT_EQ(SocialNetworks::instance, &share);
    EXPECT_TRUE(analytics.events.empty());
}

TEST_F(GUIManagerTest, AnUnsetLinkIsAWarningAndOpensNothing) {
    // Only link 1 is set, so a press for 2 finds nothing and the warning has to name that number.
    settings = sdk::ServiceSettings::parse(R"({"links": {"1": "https://l/1"}})", "test");
    openMenu();
    press("share_more", 2);
    EXPECT_TRUE(browser.links.empty());
    EXPECT_TRUE(log.contains(core::LogLevel::Warning, "link 2"));
}

TEST_F(GUIManagerTest, OpenadsHandsTheSceneLinkToTheBrowser) {
    openMenu();
    press("openads", std::string("https://ads.example/page?id=3"));
    EXPECT_EQ(browser.links, (Events{"https://ads.example/page?id=3"}));
    // The game's own browser refuses anything but web and mail links, with a log line.
    engine.withdraw<sdk::Browser>(browser);
    press("openads", std::string("file:///etc/passwd"));
    EXPECT_TRUE(log.contains(core::LogLevel::Warning, "refused to open"));
    // The count stays at the one link from before, because the withdrawn recorder is no longer
    // asked.
    EXPECT_EQ(browser.links.size(), 1u);
}

TEST_F(GUIManagerTest, QuitAsksTheEngineToQuit) {
    openMenu();
    // Rules out that opening the menu had already asked to quit.
    EXPECT_FALSE(engine.quitRequested());
    press("Quitgame");
    EXPECT_TRUE(engine.quitRequested());
}

}  // namespace
