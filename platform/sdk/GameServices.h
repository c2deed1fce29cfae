#pragma once

#include "platform/sdk/ClientConfiguration.h"

#include <cstdint>
#include <functional>
#include <string>

namespace core {
class Engine;
}

namespace sdk {

// The phone platform's game services as the game calls them: player sign-in, the achievements
// screen, where the services' pop-up notices appear, and progress and score reports. Every
// call is made on the main thread and every completion arrives there, on a later frame.
//
// Sign-in needs the instance initialised and activated first. Between a sign-in request and
// its answer the player counts as not signed in.
class GameServices {
public:
    enum class Gravity { Top, Bottom };
    using Completion = std::function<void(bool success)>;

    // The player on this device.
    class LocalUser {
    public:
        explicit LocalUser(GameServices& services) : services_(services) {}
        LocalUser(const LocalUser&) = delete;
        LocalUser& operator=(const LocalUser&) = delete;

        // `done` hears once, on the main thread, whether the player is now signed in.
        void authenticate(Completion done) { services_.authenticate(std::move(done)); }
        bool authenticated() const { return services_.authenticated(); }

    private:
        GameServices& services_;
    };

    GameServices() : localUser_(*this) {}
    virtual ~GameServices();
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

    // The engine's active social platform: the one activated or provided last, or else the
    // engine's own simulated one (made without the engine, so it cannot sign anyone in).
    static GameServices& of(core::Engine& engine);

    virtual void initializeInstance(const ClientConfiguration& configuration) = 0;
    // Makes this the engine's active social platform (of(engine)) until it goes.
    void activate(core::Engine& engine);
    bool activated() const { return activated_; }

    LocalUser& localUser() { return localUser_; }

    // Shows the achievements screen when the player is signed in.
    virtual void showAchievementsUI() = 0;
    // Where the pop-up notices appear from now on; Top until set.
    virtual void setGravityForPopups(Gravity gravity) = 0;

    virtual void incrementAchievement(const std::string& id, int steps, Completion done) = 0;
    // 100 % unlocks the achievement.
    virtual void reportProgress(const std::string& id, double percent, Completion done) = 0;
    virtual void reportScore(std::int64_t score, const std::string& boardId, Completion done) = 0;

protected:
    virtual void authenticate(Completion done) = 0;
    virtual bool authenticated() const = 0;

private:
    LocalUser localUser_;
    bool activated_ = false;
    core::Engine* activeIn_ = nullptr;
};

}  // namespace sdk
