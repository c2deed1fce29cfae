/*
 * Enters levels with a chosen environment, number and car, and checks how the scene is put
 * together, how a finish or a failure plays out, and what leaving carries over. The choice reaches
 * GameManager through statics of GUIManager, and outcomes through static flags of CarBehavior that
 * it picks up and clears on the next frame. Outcome panels leave the clock at kPausedScale, so
 * loops set it back to 1.0 before the next case; otherwise the seconds stepped there would hardly
 * count as game time. Coins and progress live in the preferences store and so last from one level
 * to the next.
 */
#include "tests/game/LevelTest.h"

#include "game/DriftCounter.h"
#include "game/GUIManager.h"
#include "platform/core/GameTime.h"
#include "platform/core/Random.h"
#include "platform/render/Environment.h"
#include "platform/ui/Canvas.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/VehicleSettings.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

namespace {

using GameManagerTest = LevelTest;
using Env = LevelTest::Env;

// Small but not zero: 120 real seconds at this scale still add 0.012 game seconds, so waits creep
// forward during a pause.
constexpr double kPaused = core::GameTime::kPausedScale;

TEST_F(GameManagerTest, LevelStartBuildsTheChosenLevelAroundTheChosenCar) {
    struct Case {
        Env env;
        int level;
        int carIndex;
        const char* scenery;  // the only scenery shown
        const char* track;    // the only track shown, or nullptr
        glm::vec3 spawn;
        const char* weather;  // "snowweather", "Jungleweather" or nullptr
    };
    // The spawn points tell the rows apart: x is 100, 200 or 300 by environment, z is the level
    // number, and y is 5 only at a scenery's own point. In the last row the snow scenery is shown
    // but the weather still follows the chosen desert, so there is none.
    const Case cases[] = {
        {Env::Snow, 3, 0, "Levels_snow_enviro", "Levels_snow_3", {100, 0, 3}, "snowweather"},
        {Env::Jungle, 10, 1, "Levels_jungle_enviro", "Levels_jungle_10", {200, 0, 10}, "Jungleweather"},
        {Env::Desert, 1, 1, "Levels_desert_enviro", "Levels_desert_1", {300, 0, 1}, nullptr},
        // Entered without a level number: the scenery's own spawn point.
        {Env::Jungle, 0, 0, "Levels_jungle_enviro", nullptr, {200, 5, 0}, "Jungleweather"},
        {Env::Snow, 0, 0, "Levels_snow_enviro", nullptr, {100, 5, 0}, "snowweather"},
        // The desert without a level number stands in with the snow scenery.
        {Env::Desert, 0, 1, "Levels_snow_enviro", nullptr, {100, 5, 0}, nullptr},
    };
    const char* sceneries[] = {"Levels_snow_enviro", "Levels_jungle_enviro", "Levels_desert_enviro"};
    const char* holders[] = {"Levels_snow", "Levels_jungle", "Levels_desert"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scenery) + " " + std::to_string(c.level));
        enterLevel(c.env, c.level, c.carIndex);
        for (const char* s : sceneries) EXPECT_EQ(shown(s), std::string(s) == c.scenery) << s;
        for (const char* h : holders)
            for (std::size_t i = 0; i < 10; ++i) {
                // All thirty tracks are looked at. A row without a track needs every one of them
                // off.
                const core::GameObject& t = object(h).child(i);
                EXPECT_EQ(t.activeSelf(), c.track && t.name() == c.track) << t.name();
            }

        core::GameObject& carObject = object("Car" + std::to_string(c.carIndex));
        EXPECT_TRUE(carObject.activeSelf());
        // The rows use the indices 0 and 1, so 1 - carIndex is the car that was not chosen.
        EXPECT_FALSE(object("Car" + std::to_string(1 - c.carIndex)).activeSelf());
        EXPECT_LT(glm::distance(carObject.transform().position(), c.spawn), 1e-4f);
        if (c.track) {
            const glm::quat want = object(c.track).child(0).transform().rotation();
            // A quaternion and its negative are the same rotation, hence the absolute value: a dot
            // product near 1 or near -1 is a match. The first child of the track gives the heading
            // the car must start with.
            EXPECT_GT(std::abs(glm::dot(carObject.transform().rotation(), want)), 0.9999f);
        }
        EXPECT_EQ(object("CarCamera1").getComponent<vehicle::ChaseCamera>()->target.get(), &carObject);

        // Counting over both lists catches a second effect shown at the same time as well as one
        // from the wrong environment.
        int weatherShown = 0;
        for (const char* list : {"snowweather", "Jungleweather"})
            for (int i = 0; i < 3; ++i) {
                const bool on = shown(std::string(list) + std::to_string(i));
                if (on) {
                    ++weatherShown;
                    EXPECT_EQ(std::string(list), c.weather ? c.weather : "");
                    EXPECT_NE(i, 2);  // the third effect is never shown
                }
            }
        EXPECT_EQ(weatherShown, c.weather ? 1 : 0);

        const GameManager& gm = manager();
        EXPECT_EQ(gm.Score_pnt, 500);
        const auto& sky = engine.findObjectOfType<render::Environment>()->sky;
        // The sky is picked at random, so either one passes here; the next test checks that both
        // turn up.
        EXPECT_TRUE(sky == gm.skyboxes[0] || sky == gm.skyboxes[1]);
        EXPECT_TRUE(shown("MainCam"));
        EXPECT_FALSE(shown("newcam"));
        EXPECT_TRUE(shown("game_play"));
        const ui::Canvas& canvas = *object("MainCanvas").getComponent<ui::Canvas>();
        EXPECT_EQ(canvas.renderMode, ui::Canvas::RenderMode::Overlay);
        // The camera is already assigned while the canvas is in Overlay mode. The pause and
        // outcome panels later switch the mode to Camera and expect this same camera.
        EXPECT_EQ(canvas.cameraObject.get(), &object("newcam"));
    }
}

TEST_F(GameManagerTest, BothSkiesAndBothWeatherEffectsComeUp) {
    bool sky[2] = {false, false};
    bool snow[2] = {false, false};
    // The fixed seed makes the runs repeatable. With even odds, 24 runs would miss one of two
    // choices with a chance of 2 in 2^24, about one in eight million.
    core::Random::shared().seed(7);
    for (int run = 0; run < 24; ++run) {
        enterLevel(Env::Snow, 2);
        const auto& chosen = engine.findObjectOfType<render::Environment>()->sky;
        for (int i = 0; i < 2; ++i) {
            sky[i] = sky[i] || chosen == manager().skyboxes[i];
            snow[i] = snow[i] || shown("snowweather" + std::to_string(i));
        }
    }
    EXPECT_TRUE(sky[0] && sky[1]);
    EXPECT_TRUE(snow[0] && snow[1]);
}

TEST_F(GameManagerTest, CompletionPaysCoinsAndRaisesProgressOnlyUpward) {
    struct Step {
        Env env;
        int level;
        int coinsAfter;
        const char* key;
        int progressAfter;
    };
    prefs->setInt("levels_snow", 5);
    prefs->setInt("totalscore", 40);
    // A finish pays 500 coins times the level number: 40 + 3 * 500 = 1540, then 6 * 500 more makes
    // 4540. Progress becomes the higher of the stored value and the finished level, separately for
    // each environment.
    const Step steps[] = {
        {Env::Snow, 3, 1540, "levels_snow", 5},  // below the stored progress: paid, kept
        {Env::Snow, 6, 4540, "levels_snow", 6},
        {Env::Snow, 6, 7540, "levels_snow", 6},  // the same level again pays again
        {Env::Jungle, 1, 8040, "levels_jungle", 1},
        {Env::Desert, 10, 13040, "levels_desert", 10},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.key) + " " + std::to_string(s.level));
        enterLevel(s.env, s.level);
        // The car's operation only reports the finish. The manager pays and opens the panel on the
        // following frame, so the step below is needed before the checks.
        ASSERT_TRUE(engine.bindings().invoke(car(), "l_com"));
        stepFrames(1);
        EXPECT_EQ(prefs->getInt("totalscore"), s.coinsAfter);
        EXPECT_EQ(prefs->getInt(s.key), s.progressAfter);
        EXPECT_TRUE(shown("Lvl_complete"));
        EXPECT_FALSE(shown("game_play"));
        EXPECT_FALSE(shown("MainCam"));
        EXPECT_TRUE(shown("newcam"));
        const ui::Canvas& canvas = *object("MainCanvas").getComponent<ui::Canvas>();
        EXPECT_EQ(canvas.renderMode, ui::Canvas::RenderMode::Camera);
        EXPECT_EQ(canvas.cameraObject.get(), &object("newcam"));
        EXPECT_EQ(engine.time().timeScale(), kPaused);
        // The flag is static, so one left set could count as a finish in the next level.
        EXPECT_FALSE(CarBehavior::lcom);
        engine.time().setTimeScale(1.0);
    }
    EXPECT_EQ(analytics.events.size(), std::size(steps));
    for (const std::string& e : analytics.events) EXPECT_EQ(e, "LevelComplete");
    // Read at the moment of use: a balance changed elsewhere meanwhile is added to, not lost.
    prefs->setInt("totalscore", 100);
    enterLevel(Env::Snow, 1);
    engine.bindings().invoke(car(), "l_com");
    stepFrames(1);
    // 100 plus 500 for level 1. A balance remembered from the steps above would have given 13540.
    EXPECT_EQ(prefs->getInt("totalscore"), 600);
}

TEST_F(GameManagerTest, OutcomesReachTheFailedPanelFourGameSecondsLater) {
    struct Case {
        const char* name;
        bool wrecked;
    };
    for (const Case c : {Case{"wrecked", true}, Case{"missed target", false}}) {
        SCOPED_TRACE(c.name);
        analytics.events.clear();
        enterLevel(Env::Snow, 1);
        if (c.wrecked) {
            // Setting the flag stands in for the crash or the missed target itself, so the test
            // covers only what the manager does with it.
            CarBehavior::lfail = true;
        } else {
            CarBehavior::lfail_Target = true;
        }
        stepFrames(1);
        // Only a wreck shows this text and marks the car as destroyed. A missed target goes
        // through the same wait without either.
        EXPECT_EQ(shown("TextWatsed"), c.wrecked);
        EXPECT_FALSE(shown("game_play"));
        EXPECT_EQ(CarBehavior::car_destroyed, c.wrecked);
        EXPECT_FALSE(CarBehavior::lfail || CarBehavior::lfail_Target);
        EXPECT_EQ(engine.time().timeScale(), 1.0);
        // 3.95 seconds end just short of the four-second wait, and the 0.1 after them pass it. The
        // clock runs at normal speed until the panel opens, and LevelFail is logged with the panel
        // and not when the flag is noticed.
        stepSeconds(3.95);
        EXPECT_FALSE(shown("lvl_fail"));
        EXPECT_TRUE(analytics.events.empty());
        stepSeconds(0.1);
        EXPECT_TRUE(shown("lvl_fail"));
        EXPECT_FALSE(shown("TextWatsed"));
        EXPECT_FALSE(shown("game_play"));
        EXPECT_FALSE(shown("MainCam"));
        EXPECT_TRUE(shown("newcam"));
        EXPECT_EQ(object("MainCanvas").getComponent<ui::Canvas>()->renderMode, ui::Canvas::RenderMode::Camera);
        EXPECT_EQ(engine.time().timeScale(), kPaused);
        EXPECT_EQ(analytics.events, std::vector<std::string>{"LevelFail"});
        engine.time().setTimeScale(1.0);
    }
}

TEST_F(GameManagerTest, PauseHoldsThePendingOutcomeUntilResumed) {
    struct Case {
        const char* name;
        const char* panel;
        bool finish;  // a met finish (l_com pending) or a missed target (Level_Fail pending)
    };
    for (const Case c : {Case{"complete", "Lvl_complete", true}, Case{"fail", "lvl_fail", false}}) {
        SCOPED_TRACE(c.name);
        enterLevel(Env::Jungle, 1);
        // 1500 is enough drift to meet the target of level 1. The other case crosses the finish
        // without setting it, which makes it a miss.
        if (c.finish) DriftCounter::Drift = 1500;
        crossFinish();
        stepSeconds(1.0);
        press("lvl__pause");
        EXPECT_TRUE(shown("lvl_pause"));
        EXPECT_FALSE(shown("game_play"));
        EXPECT_FALSE(shown("MainCam"));
        EXPECT_TRUE(shown("newcam"));
        EXPECT_EQ(object("MainCanvas").getComponent<ui::Canvas>()->renderMode, ui::Canvas::RenderMode::Camera);
        EXPECT_EQ(engine.time().timeScale(), kPaused);
        stepSeconds(120.0);  // 0.012 s of game time
        EXPECT_FALSE(shown(c.panel));
        press("lvl__resume");
        EXPECT_FALSE(shown("lvl_pause"));
        EXPECT_TRUE(shown("game_play"));
        EXPECT_TRUE(shown("MainCam"));
        EXPECT_FALSE(shown("newcam"));
        EXPECT_EQ(object("MainCanvas").getComponent<ui::Canvas>()->renderMode, ui::Canvas::RenderMode::Overlay);
        EXPECT_EQ(engine.time().timeScale(), 1.0);
        // One second before the pause, 0.012 during it and 2.9 now make 3.912 game seconds, still
        // under four; 0.2 more pass it. Only 3.1 seconds run after resuming, so a wait that
        // started over would not be done yet.
        stepSeconds(2.9);
        EXPECT_FALSE(shown(c.panel));
        stepSeconds(0.2);
        EXPECT_TRUE(shown(c.panel));
        engine.time().setTimeScale(1.0);
    }
}

TEST_F(GameManagerTest, LeavingTheLevelResetsTheChoiceAndLoadsTheRightScene) {
    struct Case {
        const char* operation;
        Env env;
        int scene;
        double scale;
        bool nextLevel;
        bool choiceKept;
    };
    const Case cases[] = {
        {"next", Env::Snow, kMenuScene, 1.0, true, false},
        {"next", Env::Jungle, kMenuScene, 1.0, true, false},
        {"home", Env::Desert, kMenuScene, kPaused, false, false},
        {"home", Env::Snow, kMenuScene, kPaused, false, false},
        {"restart", Env::Jungle, kGameplayScene, 1.0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        // This static outlives the scene. Left true by a next row, it would fail the rows after
        // it.
        GameManager::next_level = false;
        GUIManager::lvl_num_desert = 4;  // an earlier choice elsewhere
        enterLevel(c.env, 3, 1);
        // Pausing first makes the scale column meaningful: next and restart bring the clock back
        // to 1, while home leaves it paused.
        press("lvl__pause");
        press(c.operation);
        stepFrames(1);
        EXPECT_EQ(engine.scenes().activeIndex(), c.scene);
        EXPECT_EQ(engine.time().timeScale(), c.scale);
        EXPECT_EQ(GameManager::next_level, c.nextLevel);
        EXPECT_EQ(GUIManager::carindex, 1);
        if (c.choiceKept) {
            EXPECT_EQ(GUIManager::currentLevel(), 3);
            EXPECT_EQ(GUIManager::lvl_num_desert, 4);
        } else {
            // The numbers set here are 3 and 4, none negative, so a sum of 0 means that each was
            // reset and nothing cancelled out.
            EXPECT_EQ(GUIManager::lvl_num_snow + GUIManager::lvl_num_jungle + GUIManager::lvl_num_desert, 0);
            EXPECT_FALSE(GUIManager::enviro_jungle || GUIManager::enviro_desert);
            // The snow flag keeps its value.
            EXPECT_EQ(GUIManager::enviro_snow, c.env == Env::Snow);
        }
        engine.time().setTimeScale(1.0);
    }
}

TEST_F(GameManagerTest, RestartAfterCompletionBringsBackTheSameLevelWithCoinsKept) {
    enterLevel(Env::Desert, 4, 1);
    engine.bindings().invoke(car(), "l_com");
    stepFrames(1);
    // Level 4 pays 4 * 500 = 2000 into an empty balance. The same figure after the restart shows
    // that starting the level again neither pays nor takes coins.
    ASSERT_EQ(prefs->getInt("totalscore"), 2000);
    press("restart");
    stepFrames(3);  // the load at the end of the first, the level start, the car start
    EXPECT_EQ(engine.scenes().activeIndex(), kGameplayScene);
    EXPECT_EQ(engine.time().timeScale(), 1.0);
    EXPECT_TRUE(shown("Levels_desert_4"));
    EXPECT_TRUE(shown("Car1"));
    EXPECT_FALSE(shown("Lvl_complete"));
    EXPECT_TRUE(car().started());
    EXPECT_EQ(car().flag, 5);
    EXPECT_EQ(prefs->getInt("totalscore"), 2000);
}

TEST_F(GameManagerTest, LoadingAwayDropsThePendingFailure) {
    enterLevel(Env::Snow, 2);
    CarBehavior::lfail_Target = true;
    stepFrames(1);
    press("restart");
    // Six seconds go well past the four-second wait, so a failure that survived the reload would
    // have opened its panel and logged its event.
    stepSeconds(6.0);
    EXPECT_FALSE(shown("lvl_fail"));
    EXPECT_TRUE(analytics.events.empty());
}

TEST_F(GameManagerTest, WeatherButtonsSwapAndOnlySnowAndJungleHaveWeather) {
    struct Case {
        Env env;
        const char* list;
    };
    for (const Case c : {Case{Env::Snow, "snowweather"}, Case{Env::Jungle, "Jungleweather"}, Case{Env::Desert, ""}}) {
        SCOPED_TRACE(c.list);
        enterLevel(c.env, 2);
        press("weatheroff");
        for (const char* list : {"snowweather", "Jungleweather"})
            for (int i = 0; i < 3; ++i) EXPECT_FALSE(shown(std::string(list) + std::to_string(i)));
        // The two buttons swap in the desert as well, although there is no effect to hide or show.
        EXPECT_FALSE(shown("WeatherOff"));
        EXPECT_TRUE(shown("WeatherOn"));

        press("weatheron");
        EXPECT_TRUE(shown("WeatherOff"));
        EXPECT_FALSE(shown("WeatherOn"));
        // Switching the weather back on must show exactly one effect, again from the first two of
        // the right list.
        int on = 0;
        for (const char* list : {"snowweather", "Jungleweather"})
            for (int i = 0; i < 3; ++i)
                if (shown(std::string(list) + std::to_string(i))) {
                    ++on;
                    EXPECT_EQ(std::string(list), c.list);
                    EXPECT_LT(i, 2);
                }
        EXPECT_EQ(on, std::string(c.list).empty() ? 0 : 1);
    }
}

TEST_F(GameManagerTest, ControlChangeCyclesTheSteeringModeInThreePresses) {
    using vehicle::ControlMode;
    enterLevel(Env::Snow, 1);
    vehicle::VehicleSettings& settings = vehicle::VehicleSettings::of(engine);
    // The modes in the order the button steps through them. Starting at Tilt, index 1, the second
    // press gives (1 + 2) % 3 = 0, the steering wheel.
    const ControlMode order[] = {ControlMode::SteeringWheel, ControlMode::Tilt, ControlMode::Buttons};
    for (int start = 0; start < 3; ++start) {
        settings.setMode(order[start]);
        for (int press_ = 1; press_ <= 3; ++press_) {
            press("ControlChange");
            EXPECT_EQ(settings.mode(), order[(start + press_) % 3]);
        }
    }
    // Both switches on reads as the steering wheel, so the next press goes to tilt alone.
    settings.steeringWheel = settings.tilt = true;
    press("ControlChange");
    EXPECT_FALSE(settings.steeringWheel);
    EXPECT_TRUE(settings.tilt);
    // The button changes the settings in memory only: tilt is on now, yet neither key has been
    // written to the store.
    EXPECT_EQ(prefs->getInt("steeringWheel") + prefs->getInt("tilt"), 0);
}

TEST_F(GameManagerTest, MissingSceneReferencesWarnOnceAndEveryOperationStillRuns) {
    // The statics are set by hand because this test does not go through enterLevel(). Car index 4
    // matches no entry of the empty Cars list, which brings up its own warning.
    GUIManager::enviro_jungle = true;
    GUIManager::lvl_num_jungle = 3;
    GUIManager::carindex = 4;
    // A scene that holds nothing but the manager leaves its references unset, so each operation
    // has to cope without them.
    engine.scenes().registerScene(
        3, "Bare", [](core::Engine& e, core::Scene&) { e.createObject("Bare").addComponent<GameManager>(); });
    ASSERT_TRUE(engine.scenes().loadNow(3));
    stepFrames(2);
    GameManager& gm = *engine.find("Bare")->getComponent<GameManager>();
    for (const char* op : {"lvl__pause", "lvl__resume", "weatheroff", "weatheron", "ControlChange", "Level_Fail"})
        ASSERT_TRUE(engine.bindings().invoke(gm, op)) << op;
    // Both outcomes are raised together, so that their handling also runs without any panels,
    // cameras or cars.
    CarBehavior::lfail = true;
    CarBehavior::lcom = true;
    stepFrames(3);
    // Several of the operations above use game_play, yet its warning must appear once and not on
    // every use.
    EXPECT_EQ(log.countContaining("game_play is not set on <i>Bare</i>"), 1);
    EXPECT_EQ(log.countContaining("Cars[4] is not in the list on <i>Bare</i>"), 1);
    EXPECT_EQ(log.countContaining("MainCanvas is not set on <i>Bare</i>"), 1);
    for (const auto& line : log.lines())
        if (line.level == core::LogLevel::Warning) {
            EXPECT_TRUE(line.message.ends_with("<i>Bare</i>")) << line.message;
        }
    EXPECT_TRUE(engine.bindings().invoke(gm, "home"));
    stepFrames(1);
    EXPECT_EQ(engine.scenes().activeIndex(), 2);
}

}  // namespace
