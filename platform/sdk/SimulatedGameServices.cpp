/*
 * Plays the part of the game services inside the program: sign-in with a set outcome and delay,
 * achievement progress and best scores held in maps. Start with initializeInstance() and
 * activation, then authenticate(); reports are refused until a sign-in has succeeded. State
 * changes at once, while completions are queued on the engine's main thread, or run directly when
 * there is no engine. Sign-in alone also passes through the worker, which supplies the delay.
 * Successful sign-ins and newly completed achievements are announced through notice().
 */
#include "platform/sdk/SimulatedGameServices.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/sdk/AchievementsPanel.h"
#include "platform/sdk/PopupNotice.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace sdk {

namespace {

using SignIn = GameServicesSettings::SignIn;

// The cast drops the fraction, so 99.9 reads "99 %" and 100 is not shown before it is reached.
std::string percentText(double percent) { return std::to_string(static_cast<int>(percent)) + " %"; }

}  // namespace

// self_ is a shared pointer to a pointer to this object. Queued jobs keep only a weak copy, which
// no longer locks once the object is destroyed.
SimulatedGameServices::SimulatedGameServices(GameServicesSettings settings, core::Engine* engine)
    : settings_(std::move(settings)), engine_(engine), self_(std::make_shared<SimulatedGameServices*>(this)) {}

// The worker goes first (members in reverse): no answer is posted after this point, and those
// already queued find the object gone.
SimulatedGameServices::~SimulatedGameServices() = default;

void SimulatedGameServices::initializeInstance(const ClientConfiguration&) {
    if (initialized_) return;
    initialized_ = true;
    core::Log::info(kTag, "game services started");
}

// Runs a job on the main thread's queue, or at once without an engine. Callers must therefore be
// ready for a completion to arrive before their own call returns.
void SimulatedGameServices::later(std::function<void(SimulatedGameServices&)> job) {
    if (!engine_) {
        job(*this);
        return;
    }
    std::weak_ptr<SimulatedGameServices*> self = self_;
    engine_->mainThread().post([self, job = std::move(job)] {
        // The job is dropped if the object has gone by now, and its completion is then not called.
        if (auto alive = self.lock()) job(**alive);
    });
}

void SimulatedGameServices::authenticate(Completion done) {
    ++signInRequests_;
    // A new request ends the current sign-in straight away, so progress and scores reported before
    // the answer arrives are refused.
    authenticated_ = false;
    if (!initialized_ || !activated()) {
        core::Log::warning(kTag, std::string("sign-in refused: the services were not ") +
                                     (!initialized_ ? "initialised" : "activated") + " first");
        later([done = std::move(done)](SimulatedGameServices& s) { s.answer(false, done); });
        return;
    }
    if (!engine_) {
        // The process-wide default of headless runs: not signing in is its normal answer.
        core::Log::info(kTag, "sign-in refused: no engine to answer on");
        answer(false, done);
        return;
    }
    core::Log::info(kTag, "signing in");
    // The worker stands for the services' own thread: it only waits, then hands the answer over.
    core::MainThreadQueue* queue = &engine_->mainThread();
    std::weak_ptr<SimulatedGameServices*> self = self_;
    // Copied out so that the worker's job needs nothing from this object; it touches only the
    // queue and its own captures.
    const SignIn outcome = settings_.signIn;
    // The lambda is mutable because it moves the completion on into the queued job; in a const
    // lambda that move would be a copy.
    worker_.post(settings_.signInDelaySeconds, [queue, self, outcome, done = std::move(done)]() mutable {
        queue->post([self, outcome, done = std::move(done)] {
            // The object is looked up here, on the main thread, and not on the worker, so it
            // cannot be destroyed between the check and its use.
            auto alive = self.lock();
            if (!alive) return;
            SimulatedGameServices& s = **alive;
            switch (outcome) {
            case SignIn::Success: core::Log::info(kTag, "signed in as " + s.settings_.playerName); break;
            case SignIn::Failure: core::Log::info(kTag, "sign-in failed"); break;
            case SignIn::Cancel: core::Log::info(kTag, "sign-in cancelled by the player"); break;
            }
            s.answer(outcome == SignIn::Success, done);
        });
    });
}

// Takes a result that is already settled and delays only the telling of it.
void SimulatedGameServices::completeLater(bool ok, Completion done) {
    later([ok, done = std::move(done)](SimulatedGameServices&) {
        if (done) done(ok);
    });
}

void SimulatedGameServices::answer(bool success, const Completion& done) {
    // Set before the callback, so that a completion can report progress or scores straight away.
    authenticated_ = success;
    if (done) done(success);
    // After the callback, so that a gravity set inside it places this notice.
    if (success) notice("Signed in as " + settings_.playerName);
}

void SimulatedGameServices::notice(const std::string& message) {
    core::Log::info(kTag, "pop-up \"" + message + "\"");
    // The log line above is written in any case; the banner needs an engine to draw in.
    if (engine_) PopupNotice::of(*engine_).show(message, gravity_);
}

void SimulatedGameServices::showAchievementsUI() {
    if (!authenticated_) {
        core::Log::info(kTag, "achievements not shown: no player is signed in");
        return;
    }
    if (!engine_) return;
    std::vector<AchievementsPanel::Entry> entries;
    for (const GameServicesSettings::Achievement& a : settings_.achievements)
        entries.push_back({a.name, a.description, progress(a.id)});
    AchievementsPanel::of(*engine_).show(settings_.playerName, entries);
}

double SimulatedGameServices::progress(const std::string& id) const {
    const auto it = progress_.find(id);
    return it == progress_.end() ? 0.0 : it->second;
}

std::optional<std::int64_t> SimulatedGameServices::bestScore(const std::string& boardId) const {
    const auto it = bestScores_.find(boardId);
    if (it == bestScores_.end()) return std::nullopt;
    return it->second;
}

// Raises an achievement to the given percentage and returns whether the report was accepted. It is
// shared by incrementAchievement() and reportProgress(); `operation` only names the caller in the
// log.
bool SimulatedGameServices::setProgress(const std::string& id, double percent, const char* operation) {
    if (!authenticated_) {
        core::Log::info(kTag, std::string(operation) + " " + id + " not reported: no player is signed in");
        return false;
    }
    const GameServicesSettings::Achievement* a = settings_.achievement(id);
    if (!a) {
        core::Log::warning(kTag, std::string(operation) + ": no achievement " + id + " is configured");
        return false;
    }
    const double before = progress(id);
    // Progress never falls and stops at 100: from 40, a report of 25 stays at 40, 70 gives 70 and
    // 130 gives 100.
    const double after = std::clamp(percent, before, 100.0);
    progress_[id] = after;
    core::Log::info(kTag, a->name + " at " + percentText(after));
    // Only the report that crosses 100 announces the unlock; repeating it later is accepted
    // without a second notice.
    if (before < 100.0 && after >= 100.0) notice("Achievement unlocked: " + a->name);
    return true;
}

// One step counts as one percent here: 3 steps on top of 40 give 43. Zero or negative steps are
// refused before the sign-in is even looked at.
void SimulatedGameServices::incrementAchievement(const std::string& id, int steps, Completion done) {
    bool ok = false;
    if (steps < 1)
        core::Log::warning(kTag, "increment of " + id + " by " + std::to_string(steps) + " steps: not a step forward");
    else ok = setProgress(id, progress(id) + steps, "increment");
    completeLater(ok, std::move(done));
}

void SimulatedGameServices::reportProgress(const std::string& id, double percent, Completion done) {
    const bool ok = setProgress(id, percent, "progress");
    completeLater(ok, std::move(done));
}

void SimulatedGameServices::reportScore(std::int64_t score, const std::string& boardId, Completion done) {
    bool ok = false;
    if (!authenticated_) {
        core::Log::info(kTag, "score for " + boardId + " not reported: no player is signed in");
    } else if (const GameServicesSettings::Leaderboard* board = settings_.leaderboard(boardId); !board) {
        core::Log::warning(kTag, "score: no leaderboard " + boardId + " is configured");
    } else {
        ok = true;
        const auto it = bestScores_.find(boardId);
        // The first score is stored whatever its value. After that only a higher one replaces it,
        // but a lower one is still accepted and completes with true.
        if (it == bestScores_.end() || score > it->second) bestScores_[boardId] = score;
        core::Log::info(kTag, "score " + std::to_string(score) + " on " + board->name);
    }
    completeLater(ok, std::move(done));
}

}  // namespace sdk
