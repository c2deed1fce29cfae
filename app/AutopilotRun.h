#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace core {
class Engine;
class FrameLoop;
}  // namespace core
namespace storage {
class PrefsStore;
}

// A level played by the driver bot from the start to the complete or failed panel, as the
// --autopilot flag runs it.
class AutopilotRun {
public:
    struct Choice {
        std::string environment;  // snow, jungle or desert
        int level = 1;            // 1..10
        int car = 0;
    };
    struct Outcome {
        Choice choice;
        std::string outcome;  // complete, failed, timeout, stopped, or a reason it could not be played
        int drift = 0;
        int flags = 0;
        int checkpoints = 0;
        float health = 0;
        double gameSeconds = 0;
        int coinsBefore = 0;
        int coinsAfter = 0;
        bool completed() const { return outcome == "complete"; }
        // False when the level could not be started at all (no scene, no car for the bot).
        bool played() const {
            return completed() || outcome == "failed" || outcome == "timeout" || outcome == "stopped";
        }
        std::string json() const;
    };

    // "snow:1", "jungle:5:2" or several such separated by commas; "all" gives all thirty levels
    // with car 0.
    static std::optional<std::vector<Choice>> parse(const std::string& text, std::string* error);

    AutopilotRun(core::Engine& engine, core::FrameLoop& loop, storage::PrefsStore& prefs)
        : engine_(engine), loop_(loop), prefs_(prefs) {}

    // Sets the shared state as the menu would, loads the gameplay scene and lets the bot drive.
    // `stop`, asked after each frame of driving, ends the level early when it answers true.
    Outcome play(const Choice& choice, double maxGameSeconds = 900.0, const std::function<bool()>& stop = {});

    // Plays the choices in turn, starting over after the last, until `stop` (also asked after
    // each frame) answers true or the game quits; `ended` hears every outcome, the one `stop`
    // cut short included. False as soon as a level cannot be played.
    bool playInTurn(const std::vector<Choice>& choices, const std::function<bool()>& stop,
                    const std::function<void(const Outcome&)>& ended);

private:
    static std::optional<Choice> parseOne(const std::string& text);

    core::Engine& engine_;
    core::FrameLoop& loop_;
    storage::PrefsStore& prefs_;
};
