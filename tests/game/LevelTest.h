#pragma once

#include "tests/game/RecordingAnalytics.h"
#include "tests/support/EngineFixture.h"

#include "game/CarBehavior.h"
#include "game/GameManager.h"
#include "game/SharedStateSnapshot.h"
#include "platform/storage/PrefsStore.h"

#include <memory>
#include <string>
#include <string_view>

// The gameplay scene (build index 2, the menu at 1) built in code: three environments with ten
// tracks each, two cars sharing one interface, the panels, cameras, weather and sky, with a
// fresh in-memory preferences store and a recording analytics service.
class LevelTest : public testing_support::EngineFixture {
public:
    enum class Env { None, Snow, Jungle, Desert };
    static constexpr int kMenuScene = 1;
    static constexpr int kGameplayScene = 2;
    // The scene's health lost per wall hit, used when no level is chosen.
    static constexpr int kSceneHealthval = 7;

protected:
    std::unique_ptr<storage::PrefsStore> prefs = storage::PrefsStore::openInMemory();
    RecordingAnalytics analytics;

    // Every test starts from the app's first state and leaves the one it found.
    SharedStateSnapshot shared{SharedState{}};

    void SetUp() override;
    void TearDown() override;

    // Chooses as the menu does, loads the gameplay scene and runs until the car has started.
    void enterLevel(Env env, int level, int carIndex = 0);

    // "**/name" in the loaded scene; a missing object fails the test.
    core::GameObject& object(std::string_view name) const;
    bool shown(std::string_view name) const { return object(name).activeSelf(); }
    std::string text(std::string_view name) const;
    GameManager& manager() const;
    CarBehavior& car() const;

    float health() const;
    void setHealth(float value);
    void hitWall();
    // A trigger volume with that tag entered by the car; returns it.
    core::GameObject& enterTrigger(const std::string& tag);
    // The finish line with the grandchild it shows on success, entered by the car.
    core::GameObject& crossFinish();

    // Children 0..5 of Fire as '1' shown / '0' hidden, e.g. "100000" for stage 0 alone.
    std::string fire() const;
    void setFire(const std::string& pattern);

    void press(std::string_view operation) { engine.bindings().invoke(manager(), operation); }

private:
    int triggers_ = 0;
};
