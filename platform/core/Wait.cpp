/*
 * Builds waits of four kinds through factories; arm records the starting clock and ready compares
 * against it.
 */
#include "platform/core/Wait.h"

#include <utility>

namespace core {

Wait Wait::seconds(double gameSeconds) {
    Wait w;
    w.kind_ = Kind::Seconds;
    w.seconds_ = gameSeconds;
    return w;
}

Wait Wait::nextFrame() {
    Wait w;
    w.kind_ = Kind::NextFrame;
    return w;
}

Wait Wait::until(std::function<bool()> predicate) {
    Wait w;
    w.kind_ = Kind::Until;
    w.predicate_ = std::move(predicate);
    return w;
}

Wait Wait::request(std::shared_ptr<const Request> request) {
    Wait w;
    w.kind_ = Kind::Request;
    w.request_ = std::move(request);
    return w;
}

void Wait::arm(double gameTime, std::uint64_t frame) {
    // Armed at 10.0 with 0.5 seconds, the deadline is 10.5.
    deadline_ = gameTime + seconds_;
    armedFrame_ = frame;
}

bool Wait::ready(double gameTime, std::uint64_t frame) const {
    switch (kind_) {
    // The frame test makes even a wait of zero seconds last until a later frame.
    case Kind::Seconds: return gameTime >= deadline_ && frame > armedFrame_;
    case Kind::NextFrame: return frame > armedFrame_;
    // An empty predicate or null request counts as ready, so the task cannot hang.
    case Kind::Until: return !predicate_ || predicate_();
    case Kind::Request: return !request_ || request_->isDone();
    }
    return true;
}

}  // namespace core
