#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Script.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core {

class Bindings;

// Scheduled calls: a bound operation of a script, run once when the game clock reaches its
// due time. The pass runs the calls that were due when it began, earliest first (ties in the
// order they were scheduled); a call scheduled while the pass runs waits for the next pass.
// A call whose script was destroyed is dropped; a hidden script's calls still run.
class Scheduler {
public:
    void add(Script& owner, std::string_view operation, double dueGameTime);
    void cancel(const Script& owner, std::string_view operation = {});
    bool isPending(const Script& owner, std::string_view operation) const;

    void runDue(double gameTime, const Bindings& bindings);
    void dropDestroyedOwners();
    void clear();
    std::size_t size() const { return calls_.size(); }

private:
    struct Call {
        Ref<Script> owner;
        std::string operation;
        double due;
        std::uint64_t order;
    };

    std::vector<Call> calls_;
    std::vector<Call> due_;  // kept to reuse its storage from frame to frame
    std::uint64_t nextOrder_ = 0;
};

}  // namespace core
