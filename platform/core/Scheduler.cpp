/*
 * Holds scheduled calls in calls_ until runDue moves the due ones to due_, sorts them and invokes
 * them through Bindings. Owners are held as Refs, so a destroyed script reads as null and its
 * calls are skipped.
 */
#include "platform/core/Scheduler.h"

#include "platform/core/Bindings.h"

#include <algorithm>

namespace core {

void Scheduler::add(Script& owner, std::string_view operation, double dueGameTime) {
    calls_.push_back(Call{Ref<Script>(owner), std::string(operation), dueGameTime, nextOrder_++});
}

// An empty operation matches every call of the owner. Matches in due_ are reset, not erased,
// because runDue may be iterating over that vector.
void Scheduler::cancel(const Script& owner, std::string_view operation) {
    auto matches = [&](const Call& c) {
        return c.owner.get() == &owner && (operation.empty() || c.operation == operation);
    };
    std::erase_if(calls_, matches);
    // Calls of the running pass that are still to come are cancelled too.
    for (Call& c : due_)
        if (matches(c)) c.owner.reset();
}

bool Scheduler::isPending(const Script& owner, std::string_view operation) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
        return c.owner.get() == &owner && (operation.empty() || c.operation == operation);
    });
}

void Scheduler::runDue(double gameTime, const Bindings& bindings) {
    if (calls_.empty()) return;
    due_.clear();
    // With gameTime 5, calls due at 3, 7 and 5 become 3, 5, 7, and firstLater points at the 7.
    auto firstLater =
        std::stable_partition(calls_.begin(), calls_.end(), [gameTime](const Call& c) { return c.due <= gameTime; });
    std::move(calls_.begin(), firstLater, std::back_inserter(due_));
    // Due calls leave calls_ before any of them runs, so an operation that schedules another
    // appends to calls_ without disturbing the loop over due_.
    calls_.erase(calls_.begin(), firstLater);
    if (due_.empty()) return;
    std::sort(due_.begin(), due_.end(),
              [](const Call& a, const Call& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    for (Call& c : due_) {
        // Checked per call: an earlier call of this pass may have destroyed the script.
        if (Script* s = c.owner.get()) bindings.invoke(*s, c.operation);
    }
    due_.clear();
}

void Scheduler::dropDestroyedOwners() {
    std::erase_if(calls_, [](const Call& c) { return !c.owner.get(); });
}

void Scheduler::clear() { calls_.clear(); }

}  // namespace core
