#pragma once

#include "platform/core/Request.h"

#include <string>
#include <vector>

namespace dialogs {

// The answer to one showLoadDialog: done when the dialog closes. A deferred task waits for it
// with `co_await core::Wait::request(request);`.
class FileBrowserRequest : public core::Request {
public:
    bool isDone() const override { return done_; }
    // True only when the player confirmed a choice; false while open and after a cancel.
    bool success() const { return success_; }
    // The chosen paths, absolute, the first one first; empty unless success().
    const std::vector<std::string>& result() const { return paths_; }

    // The browser answers through this; the first answer stands and later ones are ignored.
    void finish(bool success, std::vector<std::string> paths);

private:
    bool done_ = false;
    bool success_ = false;
    std::vector<std::string> paths_;
};

}  // namespace dialogs
