#include "services/playServicesScript.h"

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
    GameServices& services = GameServices::current();
    services.initializeInstance(config);
    services.activate();
    GameServices::current().localUser().authenticate([](bool success) {
        if (success) GameServices::current().setGravityForPopups(GameServices::Gravity::Bottom);
    });
}

void playServicesScript::showAchievement() {
    GameServices& services = GameServices::current();
    if (services.localUser().authenticated()) services.showAchievementsUI();
}

// No leaderboard screen is designed yet; the button is in the menu so the layout holds when
// one is.
void playServicesScript::showLeaderboard() {}

void playServicesScript::IncrementAchievement(const std::string& id, int steps) {
    GameServices::current().incrementAchievement(id, steps, ignore);
}

void playServicesScript::UnlockAchievement(const std::string& id) {
    GameServices::current().reportProgress(id, 100.0, ignore);
}

void playServicesScript::AddScoreToLeaderboard(const std::string& board, long long score) {
    GameServices::current().reportScore(static_cast<std::int64_t>(score), board, ignore);
}
