/*
 * Builds a start-up scene that holds two scene-changing components, then steps simulated time and
 * checks which scene is active. A test sets the scene name and delay on the fixture first and
 * calls start afterwards, because the values are copied into the component while the scene is
 * being built.
 */
#include "tests/support/EngineFixture.h"

#include "game/SceneLoader.h"
#include "game/loading.h"
#include "platform/core/Scene.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Start-up (0) holds the loaders; Menu (1) and Gameplay (2) are stubs.
class StartupLoaders : public testing_support::EngineFixture {
protected:
    std::string loaderScene;
    float loaderDelay = 0;

    void SetUp() override {
        // The builder captures this and reads loaderScene and loaderDelay when the scene loads,
        // not when it is registered, so a test can change them and load again.
        engine.scenes().registerScene(0, "Startup", [this](core::Engine& e, core::Scene&) {
            core::GameObject& o = e.createObject("Loaders");
            auto& loader = o.addComponent<SceneLoader>();
            loader.sceneName = loaderScene;
            loader.sleepTime = loaderDelay;
            o.addComponent<loading>();
        });
        engine.scenes().registerScene(1, "Menu", [](core::Engine& e, core::Scene&) { e.createObject("MenuRoot"); });
        engine.scenes().registerScene(2, "Gameplay",
                                      [](core::Engine& e, core::Scene&) { e.createObject("GameplayRoot"); });
    }

    void start() {
        // A failed ASSERT returns from this helper only; the test that called it goes on.
        ASSERT_TRUE(engine.scenes().loadNow(0));
        stepFrames(1);
    }
};

TEST_F(StartupLoaders, SceneLoaderLoadsTheNamedSceneAfterItsDelay) {
    struct Case {
        const char* name;
        float delay;
        double before;
        double after;
    };
    // The bounds lie 0.1 s either side of the delay: with 2 s, Startup must still be active at 1.9
    // and Menu by 2.1.
    const Case cases[] = {{"Menu", 2, 1.9, 2.1}, {"Gameplay", 0.5f, 0.4, 0.6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loaderScene = c.name;
        loaderDelay = c.delay;
        start();
        stepSeconds(c.before);
        EXPECT_EQ(engine.scenes().activeName(), "Startup");
        // The clock already stands at the first bound, so only the rest is stepped, 2.1 - 1.9 =
        // 0.2 s for Menu.
        stepSeconds(c.after - c.before);
        EXPECT_EQ(engine.scenes().activeName(), c.name);
    }
}

TEST_F(StartupLoaders, AnEmptySceneNameLoadsNothingQuietly) {
    loaderDelay = 1;
    start();
    stepSeconds(3);
    EXPECT_EQ(engine.scenes().activeName(), "Startup");
    // The one load counted is the loadNow in start.
    EXPECT_EQ(engine.scenes().loadCount(), 1u);
    EXPECT_EQ(log.count(core::LogLevel::Warning) + log.count(core::LogLevel::Error), 0);
}

TEST_F(StartupLoaders, LoadingHandsOverToTheMenu) {
    // With no scene name and a long delay, SceneLoader takes no part, so the change can only come
    // from loading.
    loaderDelay = 100;
    start();
    auto* script = engine.find("Loaders")->getComponent<loading>();
    ASSERT_TRUE(engine.bindings().invoke(*script, "loadscene"));
    stepFrames(1);
    EXPECT_EQ(engine.scenes().activeIndex(), 1);
}

}  // namespace
