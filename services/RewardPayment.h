#pragma once

namespace core {
class Engine;
}

// What a watched rewarded video pays. Both ad networks' scripts call it, so neither needs the
// other to pay.
class RewardPayment {
public:
    static constexpr int kReward = 300;

    // Adds kReward to "totalscore" in the engine's store when the menu's button asked for a
    // video, once per press. Main thread.
    static void pay(core::Engine& engine);
};
