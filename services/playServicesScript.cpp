/*
 * Turns sign-in, achievement and score requests into calls on the GameServices of the given
 * engine, looked up again in each method that needs them. Signing in keeps a fixed order:
 * initialise, activate, then authenticate. The reports are static and take the engine as an
 * argument, so they need no script object.
 */
#include "services/playServicesScript.h"

#include "platform/core/Engine.h"
#include "platform/sdk/ClientConfiguration.h"
#include "platform/sdk/GameServices.h"

#include <cstdint>

namespace {

using sdk::GameServices;

void ignore(bool /*success*/) {}

}  // namespace

void playServicesScript::onStart() { signin(); }

void playServicesScript::signin() {
    const sdk::ClientConfiguration config = sdk::ClientConfiguration::Builder().build();
    GameServices& services = GameServices::of(engine());
    services.initializeInstance(config);
    services.activate(engine());
    core::Engine& e = engine();
    // The callback captures the engine and not the script, so it does not depend on this object
    // still existing, but the engine must outlive the request.
    GameServices::of(e).localUser().authenticate([&e](bool success) {
        if (success) GameServices::of(e).setGravityForPopups(GameServices::Gravity::Bottom);
    });
}

void playServicesScript::showAchievement() {
    GameServices& services = GameServices::of(engine());
    if (services.localUser().authenticated()) services.showAchievementsUI();
}

// No leaderboard screen is designed yet; the button is in the menu so the layout holds when
// one is.
void playServicesScript::showLeaderboard() {}

void playServicesScript::IncrementAchievement(core::Engine& engine, const std::string& id, int steps) {
    GameServices::of(engine).incrementAchievement(id, steps, ignore);
}

void playServicesScript::UnlockAchievement(core::Engine& engine, const std::string& id) {
    GameServices::of(engine).reportProgress(id, 100.0, ignore);
}

void playServicesScript::AddScoreToLeaderboard(core::Engine& engine, const std::string& board, long long score) {
    GameServices::of(engine).reportScore(static_cast<std::int64_t>(score), board, ignore);
}
