/*
 * Plays levels with the driver bot by stepping the frame loop itself, and collects what each run
 * achieved. Text is first parsed into choices. Playing one writes the choice into shared game
 * state, loads the gameplay scene, engages the bot and steps frames until an end panel shows, a
 * stop or quit is asked for, or the time limit passes. The order matters: the choice must be in
 * place before the load, and the bot engages only once the scene has landed.
 */
#include "app/AutopilotRun.h"

#include "game/Autopilot.h"
#include "game/CarBehavior.h"
#include "game/DriftCounter.h"
#include "game/GameManager.h"
#include "game/GUIManager.h"
#include "game/SavedProgress.h"
#include "game/TrackSet.h"
#include "game/WorldTable.h"

#include "platform/core/Engine.h"
#include "platform/core/FrameLoop.h"
#include "platform/storage/PrefsStore.h"
#include "platform/ui/Slider.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

constexpr int kGameplayScene = 2;

// Watches for the two events that mark the end of a level, and passes every event on.
// The level's end as the player sees it: the complete or the failed screen up. (Watching the
// analytics events would miss them once the analytics service takes over as the current one.)
struct OutcomeWatch {
    bool completed = false;
    bool failed = false;
    // With no GameManager the earlier answers stand; otherwise both flags are overwritten from the
    // panels' present state.
    void look(const core::Engine& engine) {
        GameManager* gm = engine.findObjectOfType<GameManager>(true);
        if (!gm) return;
        completed = gm->Lvl_complete && gm->Lvl_complete->activeSelf();
        failed = gm->lvl_fail && gm->lvl_fail->activeSelf();
    }
};

// True only when the whole text is one number: "5" passes, while "5x", "+5", " 5" and an empty
// text fail.
bool toInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

}  // namespace

std::string AutopilotRun::Outcome::json() const {
    nlohmann::ordered_json j;
    j["environment"] = choice.environment;
    j["level"] = choice.level;
    j["car"] = choice.car;
    j["outcome"] = outcome;
    j["drift"] = drift;
    j["flags"] = flags;
    j["checkpoints"] = checkpoints;
    j["health"] = health;
    // Rounds to hundredths: 83.456 becomes 8345.6, then 8346, then 83.46.
    j["seconds"] = std::round(gameSeconds * 100.0) / 100.0;
    j["coinsBefore"] = coinsBefore;
    j["coinsAfter"] = coinsAfter;
    return j.dump();
}

std::optional<std::vector<AutopilotRun::Choice>> AutopilotRun::parse(const std::string& text, std::string* error) {
    std::vector<Choice> choices;
    if (text == "all") {
        for (const WorldTable::Row& world : WorldTable::kRows)
            for (int level = 1; level <= TrackSet::kLevels; ++level)
                choices.push_back({std::string(world.name), level, 0});
        return choices;
    }
    // The <= lets an empty last piece reach parseOne, so an empty text or a trailing comma, as in
    // "snow:1,", is refused. After the last real piece `from` is one past the size, which ends the
    // loop.
    for (std::size_t from = 0; from <= text.size();) {
        const std::size_t comma = std::min(text.find(',', from), text.size());
        const std::optional<Choice> c = parseOne(text.substr(from, comma - from));
        if (!c) {
            if (error)
                *error =
                    "--autopilot needs ENV:LEVEL[:CAR] (snow, jungle or desert; level 1 to 10), several of them "
                    "separated by commas, or all, not '" +
                    text + "'";
            return std::nullopt;
        }
        choices.push_back(*c);
        from = comma + 1;
    }
    return choices;
}

std::optional<AutopilotRun::Choice> AutopilotRun::parseOne(const std::string& text) {
    const std::size_t first = text.find(':');
    const std::size_t second = first == std::string::npos ? std::string::npos : text.find(':', first + 1);
    Choice c;
    c.environment = text.substr(0, first);
    const bool knownEnvironment = WorldTable::byName(c.environment).has_value();
    // For "jungle:5:2" the colons are at 6 and 8, so the length 8 - 6 - 1 leaves "5". With no
    // second colon the length is huge and substr stops at the end of the text.
    const std::string levelText = first == std::string::npos ? "" : text.substr(first + 1, second - first - 1);
    const std::string carText = second == std::string::npos ? "0" : text.substr(second + 1);
    if (!knownEnvironment || !toInt(levelText, c.level) || c.level < 1 || c.level > TrackSet::kLevels ||
        !toInt(carText, c.car) || c.car < 0)
        return std::nullopt;
    return c;
}

bool AutopilotRun::playInTurn(const std::vector<Choice>& choices, const std::function<bool()>& stop,
                              const std::function<void(const Outcome&)>& ended) {
    // `stop` is called unguarded here, so it must hold a function, while `ended` may be empty. An
    // empty list returns true without playing. The index wraps: with three choices, a `next` of 3
    // plays the first again.
    for (std::size_t next = 0; !choices.empty() && !stop() && !engine_.quitRequested(); ++next) {
        const Outcome outcome = play(choices[next % choices.size()], 900.0, stop);
        if (ended) ended(outcome);
        if (!outcome.played()) return false;
    }
    return true;
}

AutopilotRun::Outcome AutopilotRun::play(const Choice& choice, double maxGameSeconds,
                                         const std::function<bool()>& stop) {
    Outcome out;
    out.choice = choice;
    // As the menu leaves things for the level: one environment, its level number, the car.
    if (const std::optional<World> world = WorldTable::byName(choice.environment)) {
        WorldTable::choose(*world, choice.level);
    } else {
        WorldTable::clearChoice();
    }
    GUIManager::carindex = choice.car;
    // Whatever scale an earlier level left behind, this one starts at normal speed.
    engine_.time().setTimeScale(1.0);
    out.coinsBefore = SavedProgress(prefs_).coins();

    OutcomeWatch watch;
    if (!engine_.scenes().load(kGameplayScene)) {
        out.outcome = "no gameplay scene";
        return out;
    }
    // The load lands at the end of this frame; the level starts (and shows the car) in the next.
    loop_.step();
    loop_.step();
    std::string why;
    Autopilot* bot = Autopilot::engage(engine_, &why);
    if (!bot) {
        out.outcome = why;
        return out;
    }
    // The car the bot drives: the chosen one, the only car shown.
    const core::Ref<CarBehavior> driven = bot->objectives;
    // The limit counts engine time from here, so the two loading steps are not part of it.
    const double start = engine_.time().time();
    bool stopped = false;
    while (!watch.completed && !watch.failed && !stopped && !engine_.quitRequested() &&
           engine_.time().time() - start < maxGameSeconds) {
        loop_.step();
        watch.look(engine_);
        stopped = stop && stop();
    }

    out.gameSeconds = engine_.time().time() - start;
    // The order settles ties: a level completed on the frame where `stop` answers true still
    // counts as complete. A quit request, having no name of its own, ends up as "timeout".
    out.outcome = watch.completed ? "complete" : watch.failed ? "failed" : stopped ? "stopped" : "timeout";
    out.drift = DriftCounter::Drift;
    // The car can be gone by now; its counts then stay at zero.
    if (CarBehavior* car = driven.get()) {
        out.flags = car->flag_collect;
        out.checkpoints = car->checkpoint_collect;
        if (ui::Slider* health = car->health.get()) out.health = health->value();
    }
    out.coinsAfter = SavedProgress(prefs_).coins();
    return out;
}
