#pragma once

#include "platform/core/Bindings.h"
#include "platform/core/ScriptOf.h"

#include <string>
#include <string_view>

// Signs the player in to the phone's game services when its object starts, and opens the
// achievements screen from the menu's button. It keeps no state: whether the player is signed
// in is asked of the services each time. A failed or cancelled sign-in is left alone, with no
// message and no retry; the next start of an object carrying the script tries again.
class playServicesScript : public core::ScriptOf<playServicesScript> {
public:
    static constexpr std::string_view kClassName = "playServicesScript";
    static void bind(core::Bindings& b) {
        b.add("signin", &playServicesScript::signin);
        b.add("showAchievement", &playServicesScript::showAchievement);
        b.add("showLeaderboard", &playServicesScript::showLeaderboard);
    }

    // Initialises and activates the services, then asks the player to sign in; on success the
    // services' pop-ups move to the bottom of the screen, out of the menu's title.
    void signin();
    // The achievements screen, when the player is signed in.
    void showAchievement();
    // Bound to the leaderboard button, which shows nothing yet.
    void showLeaderboard();

    // Reports the game may make to the engine's services; each completion is ignored.
    // Identifiers are configured values.
    static void IncrementAchievement(core::Engine& engine, const std::string& id, int steps);
    static void UnlockAchievement(core::Engine& engine, const std::string& id);
    static void AddScoreToLeaderboard(core::Engine& engine, const std::string& board, long long score);

protected:
    void onStart() override;
};
