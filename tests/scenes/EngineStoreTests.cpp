/*
 * Runs two engines in one process, each with an in-memory store and a progress label, and checks
 * that reads and writes stay with the engine they belong to. Each store is handed to its engine
 * before the label exists, and frames run by that game's loop bring the text up to date. A payment
 * made through one engine must then show up in that engine's store alone.
 */
#include "game/GUIManager.h"
#include "game/SharedStateSnapshot.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/LogCapture.h"
#include "platform/storage/PrefsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/ProgressLabel.h"
#include "services/RewardPayment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// One game: an engine with a store of its own and a progress label reading the snow levels.
struct Game {
    std::unique_ptr<storage::PrefsStore> prefs = storage::PrefsStore::openInMemory();
    core::Engine engine;
    core::FrameLoop loop{engine};
    ui::Text* text = nullptr;

    explicit Game(int snowLevels) {
        engine.provide<storage::PrefsStore>(*prefs);
        prefs->setInt("levels_snow", snowLevels);
        core::GameObject& o = engine.createObject("Progress");
        text = &o.addComponent<ui::Text>();
        auto& label = o.addComponent<ProgressLabel>();
        label.label = *text;
        label.key = "levels_snow";
    }
    // The body runs before any member is destroyed, so the engine lets go of the store while both
    // still exist.
    ~Game() { engine.withdraw<storage::PrefsStore>(*prefs); }
};

TEST(EngineStoreTest, TwoGamesSideBySideEachReadAndWriteOnlyTheirOwnStore) {
    const core::LogCapture log;
    const SharedStateSnapshot shared{SharedState{}};
    Game first(3);
    Game second(7);
    first.loop.runFrames(1);
    second.loop.runFrames(1);
    EXPECT_EQ(first.text->text, "3 / 10 levels");
    EXPECT_EQ(second.text->text, "7 / 10 levels");

    // A watched video pays into the store of the engine whose script saw it.
    GUIManager::reward = true;
    RewardPayment::pay(first.engine);
    EXPECT_EQ(first.prefs->getInt("totalscore"), RewardPayment::kReward);
    // The fallback of -1 tells a score that was never written from a score of zero.
    EXPECT_EQ(second.prefs->getInt("totalscore", -1), -1);

    second.prefs->setInt("levels_snow", 9);
    first.loop.runFrames(1);
    second.loop.runFrames(1);
    EXPECT_EQ(first.text->text, "3 / 10 levels");
    EXPECT_EQ(second.text->text, "9 / 10 levels");
}

}  // namespace
