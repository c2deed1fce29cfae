#pragma once

#include "platform/core/Request.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace core {

// What a deferred task waits for: `co_await Wait::seconds(0.5);`
class Wait {
public:
    enum class Kind { Seconds, NextFrame, Until, Request };

    // Seconds of game time, counted from the moment of the co_await.
    static Wait seconds(double gameSeconds);
    static Wait nextFrame();
    // Checked once a frame, in the task pass.
    static Wait until(std::function<bool()> predicate);
    static Wait request(std::shared_ptr<const Request> request);

    Kind kind() const { return kind_; }

    // The task runner calls this when the task suspends, with the clock of that moment.
    void arm(double gameTime, std::uint64_t frame);
    // May throw if a predicate throws.
    bool ready(double gameTime, std::uint64_t frame) const;

private:
    Wait() = default;

    Kind kind_ = Kind::NextFrame;
    double seconds_ = 0.0;
    double deadline_ = 0.0;
    std::uint64_t armedFrame_ = 0;
    std::function<bool()> predicate_;
    std::shared_ptr<const Request> request_;
};

}  // namespace core
