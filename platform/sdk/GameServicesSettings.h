#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sdk {

// How the simulated game services behave and what they hold, from the "gameServices" block of
// assets/config/services.json:
//
//   "gameServices": { "signIn": "success", "signInDelaySeconds": 0.5, "playerName": "Driver",
//                     "achievements": [{ "id": "...", "name": "...", "description": "..." }],
//                     "leaderboards": [{ "id": "...", "name": "..." }] }
//
// signIn is "success", "failure" or "cancel". A missing block or field keeps the default below;
// a field of the wrong kind is a warning and keeps the default; a list entry without a text id
// and name is a warning and is left out. Every identifier comes from the file.
class GameServicesSettings {
public:
    static constexpr std::string_view kTag = "GAMES";

    enum class SignIn { Success, Failure, Cancel };
    struct Achievement {
        std::string id;
        std::string name;
        std::string description;
    };
    struct Leaderboard {
        std::string id;
        std::string name;
    };

    SignIn signIn = SignIn::Success;
    // Real seconds from a sign-in request to its answer.
    double signInDelaySeconds = 0.5;
    std::string playerName = "Player";
    std::vector<Achievement> achievements;
    std::vector<Leaderboard> leaderboards;

    // nullptr for an id that is not configured.
    const Achievement* achievement(std::string_view id) const;
    const Leaderboard* leaderboard(std::string_view id) const;

    // Those of the shipped file, read the first time asked.
    static const GameServicesSettings& shipped();
    static GameServicesSettings load(const std::filesystem::path& servicesFile);
    // `origin` names the text in warnings.
    static GameServicesSettings parse(std::string_view servicesJson, std::string_view origin);
};

}  // namespace sdk
