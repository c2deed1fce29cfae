#pragma once

namespace core {

// Something a deferred task can wait for: an audio load, a download, a dialog.
class Request {
public:
    virtual ~Request() = default;
    virtual bool isDone() const = 0;
};

}  // namespace core
