#pragma once

#include "game/SharedState.h"

// A scope that leaves the shared statics as it found them: it copies them when made and puts
// the copy back when it goes. Made with a start, it also begins from that start, so a test or
// the art tool runs on a fresh state and hands the next one what it had.
class SharedStateSnapshot {
public:
    SharedStateSnapshot() : saved_(SharedState::current()) {}
    explicit SharedStateSnapshot(const SharedState& start) : SharedStateSnapshot() { start.apply(); }
    ~SharedStateSnapshot() { saved_.apply(); }
    SharedStateSnapshot(const SharedStateSnapshot&) = delete;
    SharedStateSnapshot& operator=(const SharedStateSnapshot&) = delete;

private:
    SharedState saved_;
};
