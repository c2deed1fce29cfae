#pragma once

#include "platform/core/GameTime.h"
#include "platform/core/GameObject.h"
#include "platform/core/ScriptOf.h"

#include <string>

namespace sdk {

// What the game's short notices share (the toast, the game services' pop-ups): one message on
// an overlay that hides itself after a number of real seconds, so a paused game does not hold
// it up. A new message replaces the old one and starts its time again.
template <class T>
class TimedNotice : public core::ScriptOf<T> {
public:
    bool isShown() const { return this->gameObject().activeSelf(); }
    const std::string& message() const { return message_; }
    // Real seconds left on screen; 0 once hidden.
    double remaining() const { return remaining_; }

protected:
    void showFor(const std::string& message, double seconds) {
        message_ = message;
        remaining_ = seconds;
        this->gameObject().setActive(seconds > 0);
    }
    void onUpdate() override {
        remaining_ -= this->time().realDelta();
        if (remaining_ > 0) return;
        remaining_ = 0;
        this->gameObject().setActive(false);
    }

private:
    std::string message_;
    double remaining_ = 0;
};

}  // namespace sdk
