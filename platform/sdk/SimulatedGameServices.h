#pragma once

#include "platform/sdk/AdWorker.h"
#include "platform/sdk/GameServices.h"
#include "platform/sdk/GameServicesSettings.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace core {
class Engine;
}

namespace sdk {

// The game services as the desktop build has them. A sign-in is answered by its own thread
// ("game services") after the configured delay, as the configured answer (success, failure or
// cancel), and the answer reaches the game on the main thread through the engine's queue. A
// successful sign-in shows the welcome notice right after the game's callback has run, at the
// popup gravity of that moment. The achievements screen is the game's AchievementsPanel and
// the notices its PopupNotice.
//
// Progress is kept in memory for the run, in percent per achievement: an increment of n steps
// adds n points, a report never lowers it, and reaching 100 unlocks it with a notice. Scores
// keep the best per leaderboard. Reports need a signed-in player and a configured id, else
// they answer false. Every completion arrives on the main thread on a later frame.
//
// Without an engine there is no main thread to answer on: sign-in answers false at once.
// The engine must outlive this object. Main thread only, but for the worker inside.
class SimulatedGameServices : public GameServices {
public:
    static constexpr std::string_view kTag = GameServicesSettings::kTag;

    explicit SimulatedGameServices(GameServicesSettings settings, core::Engine* engine = nullptr);
    ~SimulatedGameServices() override;

    // Not owned.
    void setEngine(core::Engine* engine) { engine_ = engine; }
    const GameServicesSettings& settings() const { return settings_; }

    void initializeInstance(const ClientConfiguration& configuration) override;
    void showAchievementsUI() override;
    void setGravityForPopups(Gravity gravity) override { gravity_ = gravity; }
    void incrementAchievement(const std::string& id, int steps, Completion done) override;
    void reportProgress(const std::string& id, double percent, Completion done) override;
    void reportScore(std::int64_t score, const std::string& boardId, Completion done) override;

    bool initialized() const { return initialized_; }
    Gravity gravityForPopups() const { return gravity_; }
    // Sign-in requests so far, answered or not.
    int signInRequests() const { return signInRequests_; }
    // 0 to 100; 0 for an id that is not configured.
    double progress(const std::string& id) const;
    std::optional<std::int64_t> bestScore(const std::string& boardId) const;

protected:
    void authenticate(Completion done) override;
    bool authenticated() const override { return authenticated_; }

private:
    // Runs `job` on the main thread on a later frame, unless this object is gone by then.
    void later(std::function<void(SimulatedGameServices&)> job);
    // A report's completion with `ok`, through later().
    void completeLater(bool ok, Completion done);
    void answer(bool success, const Completion& done);
    // Main thread: sets the achievement's progress and, on reaching 100, shows the notice.
    bool setProgress(const std::string& id, double percent, const char* operation);
    void notice(const std::string& message);

    const GameServicesSettings settings_;
    core::Engine* engine_;
    bool initialized_ = false;
    bool authenticated_ = false;
    Gravity gravity_ = Gravity::Top;
    int signInRequests_ = 0;
    std::map<std::string, double, std::less<>> progress_;
    std::map<std::string, std::int64_t, std::less<>> bestScores_;
    std::shared_ptr<SimulatedGameServices*> self_;
    AdWorker worker_{"game services"};
};

}  // namespace sdk
